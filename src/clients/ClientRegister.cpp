/*
 * Client register dialog. A CPF/CNPJ typed in the top box loads a client into the record set cds_
 * through cadastro_. The five tabs hold one widget per column, built by criarCampo and registered
 * in lista_, campos_ and colunaDe_. mostrarRegistro copies the current row into the widgets, and
 * coletar writes back only the widgets marked "alterado". Typing into a browsed record goes
 * through aoDigitar, which puts cds_ into edit and switches the buttons with Desabilita; Habilita
 * restores the browsing set. An event filter on every field turns Enter into a move along
 * proximo_, limits Esc to certain fields and sends F1 to F3 to the commands.
 */
#include "ClientRegister.h"

#include "clients/ClientSearchForm.h"

#include "core/Clock.h"
#include "core/CpfCnpj.h"
#include "core/Formats.h"
#include "db/DataModule.h"
#include "db/RecordSetModel.h"
#include "ui/Fields.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orvia::clients {

namespace {

// Empty by default; definirEscolhaDeFoto sets it, and escolherFoto then calls it instead of
// opening the file dialog.
std::function<QString(QWidget*)>& escolhaDeFoto() {
    static std::function<QString(QWidget*)> f;
    return f;
}

// The 26 two-letter codes offered by every state list, built once.
const QStringList& estados() {
    static const QStringList uf = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
        QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PE"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"), QStringLiteral("RO"),
        QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"), QStringLiteral("SP"),
        QStringLiteral("TO")};
    return uf;
}

// Masks of the store's edit fields: the literals are stored with the digits.
const QString kMascaraCep = QStringLiteral("99999-000");
// In these masks 9 is an optional digit and 0 a required one. The CEP therefore needs its last
// three digits, and the telephone needs its two-digit area code.
const QString kMascaraFone = QStringLiteral("(00)9999-9999");
const QString kMascaraData = QStringLiteral("99/99/9999");
const QString kMascaraDataCurta = QStringLiteral("99/99/99");

// Columns whose field closes the screen on Esc.
const QStringList& fechamEmEsc() {
    // Esc closes the dialog only from these fields; eventFilter swallows Esc in every other field.
    static const QStringList c = {QStringLiteral("CPF_CNPJ_CLI"), QStringLiteral("NOME"), QStringLiteral("FANTASIA"),
                                  QStringLiteral("RG"), QStringLiteral("ENDERECO")};
    return c;
}

// NoFocus means a click on the button leaves the keyboard focus in the field being typed in.
QPushButton* botao(const QString& texto, const QString& nome, QWidget* pai) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // The keyboard stays in the fields: Enter must never press a button.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QPushButton* botaoIcone(QStyle::StandardPixmap icone, const QString& nome, QWidget* pai) {
    auto* b = botao(QString(), nome, pai);
    b->setIcon(pai->style()->standardIcon(icone));
    return b;
}

// A masked field always holds its literals and blanks, for example "(  )    -    ". It therefore
// counts as empty when it has no letter or digit. An unmasked field counts as empty only when its
// text is empty.
bool semConteudo(const QString& texto, bool mascarado) {
    if (!mascarado) return texto.isEmpty();
    for (const QChar c : texto)
        if (c.isLetterOrNumber()) return false;
    return true;
}

// "N" paints the text blue and any other non-empty value red; empty text removes the colour.
void pintar(QLineEdit* e, const QString& valor) {
    if (valor.isEmpty())
        e->setStyleSheet({});
    else
        e->setStyleSheet(valor == QLatin1String("N") ? QStringLiteral("color: blue;") : QStringLiteral("color: red;"));
}

}  // namespace

// cadastro_ works on the data module's connection. The tabs are built before the Enter chains are
// set up, and the chains name columns that criarCampo registered.
TForm_Cliente::TForm_Cliente(QWidget* parent) : QDialog(parent), cadastro_(db::TDM::instance().conexao()) {
    setObjectName(QStringLiteral("TForm_Cliente"));
    setWindowTitle(QStringLiteral("Clientes"));

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Pesq Clientes "), this));
    pesqCliente_ = new QLineEdit(this);
    pesqCliente_->setObjectName(QStringLiteral("E_PesqCliente"));
    pesqCliente_->setMaxLength(15);
    pesqCliente_->installEventFilter(this);
    topo->addWidget(pesqCliente_);
    auto* lupa = botaoIcone(QStyle::SP_FileDialogContentsView, QStringLiteral("SpPesqCliente"), this);
    connect(lupa, &QPushButton::clicked, this, &TForm_Cliente::abrirPesquisaClientes);
    topo->addWidget(lupa);
    topo->addStretch();

    abas_ = new QTabWidget(this);
    abas_->setObjectName(QStringLiteral("PageControl"));
    // Each tab is built by a member function onto a fresh page. All but the search tab are wrapped
    // in a scroll area; the search tab's grid scrolls by itself.
    const std::pair<QString, void (TForm_Cliente::*)(QWidget*)> paginas[] = {
        {QStringLiteral("Cadastro"), &TForm_Cliente::montarCadastro},
        {QStringLiteral("Histórico do Cliente"), &TForm_Cliente::montarHistorico},
        {QStringLiteral("Dados Complementares"), &TForm_Cliente::montarComplementares},
        {QStringLiteral("Referências"), &TForm_Cliente::montarReferencias},
        {QStringLiteral("Pesquisa"), &TForm_Cliente::montarPesquisa},
    };
    for (const auto& [titulo, montar] : paginas) {
        auto* pagina = new QWidget;
        (this->*montar)(pagina);
        if (titulo == QLatin1String("Pesquisa")) {
            abas_->addTab(pagina, titulo);
        } else {
            auto* rolagem = new QScrollArea;
            rolagem->setWidget(pagina);
            rolagem->setWidgetResizable(true);
            rolagem->setFrameShape(QFrame::NoFrame);
            abas_->addTab(rolagem, titulo);
        }
    }

    auto* botoes = new QHBoxLayout;
    const std::pair<QStyle::StandardPixmap, const char*> setas[] = {{QStyle::SP_MediaSkipBackward, "SpPrimeiro"},
                                                                     {QStyle::SP_MediaSeekBackward, "SpAnterior"},
                                                                     {QStyle::SP_MediaSeekForward, "SpProximo"},
                                                                     {QStyle::SP_MediaSkipForward, "SpUltimo"}};
    for (const auto& [icone, nome] : setas) {
        navegacao_.append(botaoIcone(icone, QString::fromLatin1(nome), this));
        botoes->addWidget(navegacao_.last());
    }
    // Each arrow moves cds_ with a RecordSet member function and then redisplays through navegar.
    connect(navegacao_[0], &QPushButton::clicked, this, [this] { navegar(&db::RecordSet::first); });
    connect(navegacao_[1], &QPushButton::clicked, this, [this] { navegar(&db::RecordSet::prior); });
    connect(navegacao_[2], &QPushButton::clicked, this, [this] { navegar(&db::RecordSet::next); });
    connect(navegacao_[3], &QPushButton::clicked, this, [this] { navegar(&db::RecordSet::last); });
    botoes->addSpacing(12);
    inserir_ = botao(QStringLiteral("Inserir F1"), QStringLiteral("SpInserir"), this);
    alterar_ = botao(QStringLiteral("Alterar"), QStringLiteral("SpAlterar"), this);
    salvar_ = botao(QStringLiteral("Salvar F2"), QStringLiteral("SpSalvar"), this);
    cancelar_ = botao(QStringLiteral("Cancelar F3"), QStringLiteral("SpCancelar"), this);
    excluir_ = botao(QStringLiteral("Excluir"), QStringLiteral("SpExcluir"), this);
    sair_ = botao(QStringLiteral("Sair"), QStringLiteral("SpSair"), this);
    for (QPushButton* b : {inserir_, alterar_, salvar_, cancelar_, excluir_}) botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(sair_);
    connect(inserir_, &QPushButton::clicked, this, &TForm_Cliente::Inserir);
    connect(alterar_, &QPushButton::clicked, this, &TForm_Cliente::Alterar);
    connect(salvar_, &QPushButton::clicked, this, &TForm_Cliente::Salvar);
    connect(cancelar_, &QPushButton::clicked, this, &TForm_Cliente::Cancelar);
    connect(excluir_, &QPushButton::clicked, this, &TForm_Cliente::Excluir);
    connect(sair_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(abas_, 1);
    layout->addLayout(botoes);

    // Enter order of the data entry, tab by tab.
    sequencia({"CPF_CNPJ_CLI", "NOME", "FANTASIA", "RESPNSAVEL", "RG", "INSC_MUNI", "DATANASCIMENTO", "ENDERECO",
               "NUMERO", "COMPLEMENTO", "BAIRRO", "CIDADE", "CEP", "ESTADO", "FCP_LOCAL_NASCIMENTO", "TELEFONE", "FAX",
               "CELULAR", "NACIONALIDADE", "EMAIL", "HOMEPAGE"});
    // These three columns are outside the main chain, so Enter in them rejoins it: Enter in
    // COMPRADOR moves to RG.
    seguir(QStringLiteral("PROPRIETARIO"), QStringLiteral("FANTASIA"));
    seguir(QStringLiteral("COMPRADOR"), QStringLiteral("RG"));
    seguir(QStringLiteral("SEXO"), QStringLiteral("ENDERECO"));
    // Each group is its own chain. The last column of a chain, such as CB_TELEFONE or HOMEPAGE,
    // has no successor, so Enter there leaves the focus where it is.
    sequencia({"CB_ENDERECO", "CB_NUMERO", "CB_BAIRRO", "CB_CIDADE", "CB_CEP", "CB_ESTADO", "REFERENCIA",
               "CB_TELEFONE"});
    sequencia({"CB_LIMITE_CRED", "CB_TIPO_CONS", "CB_TELEFONE_PESQ", "CB_FUNCIONARIO", "CB_DATA_PESQ", "OBS"});
    sequencia({"NOME_REF1", "REF1", "NOME_BANCO1", "REFBANCO1", "NOME_REF2", "REF2", "NOME_BANCO2", "REFBANCO2",
               "NOME_REF3", "REF3", "NOME_BANCO3", "REFBANCO3"});
    sequencia({"FCP_NOME_PAI", "FCP_NOME_MAE", "FCP_ENDERECO", "FCP_NUMERO", "FCP_COMPLEMENTO", "FCP_BAIRRO",
               "FCP_CIDADE", "FCP_UF", "FCP_CEP", "FCP_TELF_C", "FCP_TELF_R", "FCP_TELF_CEL", "FCP_TELF_FAX",
               "DCP_DEPENDENTES", "TCP_TIPO_RESIDENCIA", "ICP_INSTRUCAO", "CP_NATUREZA_OCUPACAO", "CP_RENDA_MENSAL",
               "TCP_TEMPO_RESIDENCIA_ATUAL", "TCP_TEMPO_RESIDENCIA_ANTERIOR", "CP_NOME_CONJ", "CP_CPF_CONJ",
               "CP_RG_CONJ", "CP_ORG_EMI_CONJ", "CP_UF_EMI_CONJ", "CP_DATA_EMI_CONJ", "CP_EMPRESA1_NOME",
               "CP_EMPRESA1_CNPJ", "CP_EMPRESA1_END", "CP_EMPRESA1_NUMERO", "CP_EMPRESA1_COMPLE", "CP_EMPRESA1_BAIRRO",
               "CP_EMPRESA1_CIDADE", "CP_EMPRESA1_UF", "CP_EMPRESA1_CEP", "CP_EMPRESA1_CARGO", "CP_EMPRESA_NOME",
               "CP_EMPRESA_CNPJ", "CP_EMPRESA_END", "CP_EMPRESA_NUMERO", "CP_EMPRESA_COMPLE", "CP_EMPRESA_BAIRRO",
               "CP_EMPRESA_CIDADE", "CP_EMPRESA_UF", "CP_EMPRESA_CEP", "CP_EMPRESA_CARGO"});

    // At opening: no record, only leaving, the searches and the F1/F2 keys.
    for (QPushButton* b : navegacao_) b->setEnabled(false);
    for (QPushButton* b : {inserir_, alterar_, salvar_, cancelar_, excluir_}) b->setEnabled(false);
    // With no record loaded, every editable field starts read-only.
    marcarEdicao(false);
    abas_->setCurrentIndex(0);
    resize(980, 700);
}

// The search model is a child that QDialog deletes after this class's members are gone, so it is
// detached from pesquisa_ first.
TForm_Cliente::~TForm_Cliente() {
    if (modeloPesquisa_) modeloPesquisa_->setRecordSet(nullptr);
}

// ---- building the tabs -----------------------------------------------------------------------

QWidget* TForm_Cliente::criarCampo(const QString& coluna, Tipo tipo, int limite, bool maiusculas,
                                    const QString& mascara, const QStringList& itens) {
    // Edits made while carregando_ is set, or with no record, are ignored. Otherwise the widget is
    // marked "alterado", so coletar takes it, and aoDigitar starts editing.
    QWidget* w = nullptr;
    if (tipo == Tipo::Memo) {
        auto* memo = new QPlainTextEdit;
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
            if (carregando_) return;
            if (!temRegistro()) return;
            memo->setProperty("alterado", true);
            aoDigitar();
        });
        w = memo;
    } else if (tipo == Tipo::Lista) {
        auto* lista = new QComboBox;
        lista->setEditable(true);
        lista->setInsertPolicy(QComboBox::NoInsert);
        lista->addItems(itens);
        // No item is selected until a record is shown, so a fresh list shows empty text.
        lista->setCurrentIndex(-1);
        lista->lineEdit()->setMaxLength(limite);
        if (maiusculas) ui::forcarMaiusculas(lista->lineEdit());
        auto marcar = [this, lista] {
            if (carregando_ || !temRegistro()) return;
            lista->setProperty("alterado", true);
            aoDigitar();
        };
        connect(lista->lineEdit(), &QLineEdit::textEdited, this, marcar);
        connect(lista, &QComboBox::activated, this, marcar);
        // The editable combo's own line edit receives the keys, so it is filtered too. donoDe_
        // maps it to the combo, so eventFilter treats those keys as keys on the field.
        lista->lineEdit()->installEventFilter(this);
        donoDe_.insert(lista->lineEdit(), lista);
        w = lista;
    } else {
        auto* e = new QLineEdit;
        // A mask fixes the length by itself, so the limit is applied only to unmasked fields.
        if (!mascara.isEmpty()) {
            e->setInputMask(mascara);
        } else if (limite > 0) {
            e->setMaxLength(limite);
        }
        // The date types always get their own mask, replacing any mask passed in.
        if (tipo == Tipo::Data) e->setInputMask(kMascaraData);
        if (tipo == Tipo::DataCurta) e->setInputMask(kMascaraDataCurta);
        // Only digits from 0 to 999999999 are accepted: at most nine digits, matching the limit of
        // 9 given to the number fields.
        if (tipo == Tipo::Inteiro) e->setValidator(new QIntValidator(0, 999999999, e));
        if (maiusculas) ui::forcarMaiusculas(e);
        // While typing, the text is rewritten by fmt::amountKeyText and the cursor is put back
        // where it was. Returning when nothing changed avoids resetting the text and cursor on
        // every key.
        if (tipo == Tipo::Valor) {
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                const QString trocado = fmt::amountKeyText(t);
                if (trocado == t) return;
                const int pos = e->cursorPosition();
                e->setText(trocado);
                e->setCursorPosition(pos);
            });
        }
        // setText does not emit textEdited, so the rewrite above does not trigger this handler a
        // second time.
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            if (carregando_ || !temRegistro()) return;
            e->setProperty("alterado", true);
            aoDigitar();
        });
        w = e;
    }
    // Every field is named "DBE_" + column, is filtered for keys, and is registered three ways:
    // lista_ in creation order, campos_ from column to widget, and colunaDe_ from widget to
    // column.
    w->setObjectName(QStringLiteral("DBE_") + coluna);
    w->installEventFilter(this);
    Campo c;
    c.coluna = coluna;
    c.widget = w;
    c.tipo = tipo;
    c.limite = limite;
    lista_.append(c);
    campos_.insert(coluna, w);
    colunaDe_.insert(w, coluna);
    return w;
}

namespace {

// A row of label/field pairs; a field given a stretch of 0 keeps its natural width.
struct Par {
    QString rotulo;
    QWidget* campo;
    int esticar = 1;
};

// Adds each label and field to one row with the field's stretch, and records on the field the name
// that rotulo() uses in messages.
QHBoxLayout* linha(std::initializer_list<Par> pares) {
    auto* l = new QHBoxLayout;
    for (const Par& p : pares) {
        if (!p.rotulo.isEmpty()) {
            l->addWidget(new QLabel(p.rotulo));
            // How a message names the field ("Telefone:" -> "Telefone").
            QString nome = p.rotulo.trimmed();
            while (nome.endsWith(QLatin1Char(':'))) nome.chop(1);
            // For example, "Endereço  de  cobrança:" becomes "Endereço de cobrança", and
            // "Referência::" becomes "Referência".
            p.campo->setProperty("rotulo", nome.simplified());
        }
        l->addWidget(p.campo, p.esticar);
    }
    return l;
}

}  // namespace

void TForm_Cliente::montarCadastro(QWidget* pagina) {
    using T = Tipo;
    // Helpers for the common field kinds. The limits given to cep and fone do not matter, since
    // those fields are masked.
    auto t = [this](const char* col, int lim, bool maiusc = false) {
        return criarCampo(QString::fromLatin1(col), T::Texto, lim, maiusc);
    };
    auto cep = [this](const char* col) {
        return criarCampo(QString::fromLatin1(col), T::Texto, 9, false, kMascaraCep);
    };
    auto fone = [this](const char* col) {
        return criarCampo(QString::fromLatin1(col), T::Texto, 13, false, kMascaraFone);
    };
    auto uf = [this](const char* col, bool maiusc) {
        return criarCampo(QString::fromLatin1(col), T::Lista, 2, maiusc, {}, estados());
    };

    auto* codigo = criarCampo(QStringLiteral("CODIGOCLI"), T::Inteiro, 0);
    fisica_ = new QRadioButton(QStringLiteral("Física"));
    fisica_->setObjectName(QStringLiteral("RbFisica"));
    juridica_ = new QRadioButton(QStringLiteral("Juridica"));
    juridica_->setObjectName(QStringLiteral("RbJuridica"));
    pessoa_ = new QButtonGroup(this);
    pessoa_->addButton(fisica_);
    pessoa_->addButton(juridica_);
    // The radio buttons take no focus. A click calls aoDigitar before writing CB_PESSOA, so the
    // record is already in edit when the value is set.
    for (QRadioButton* rb : {fisica_, juridica_}) {
        rb->setFocusPolicy(Qt::NoFocus);
        connect(rb, &QRadioButton::clicked, this, [this, rb] {
            if (carregando_ || !temRegistro()) return;
            aoDigitar();
            cds_.setFieldValue(QStringLiteral("CB_PESSOA"), rb == fisica_ ? QStringLiteral("F") : QStringLiteral("J"));
        });
    }

    // Sex is a list of M and F, one character, in upper case.
    auto* sexo = criarCampo(QStringLiteral("SEXO"), T::Lista, 1, true, {}, {QStringLiteral("M"), QStringLiteral("F")});

    auto* principal = new QVBoxLayout;
    auto* l0 = linha({{QStringLiteral("CPF/CNPJ:"), t("CPF_CNPJ_CLI", 14), 0}});
    l0->addWidget(fisica_);
    l0->addWidget(juridica_);
    l0->addStretch();
    l0->addWidget(new QLabel(QStringLiteral("Código")));
    l0->addWidget(codigo);
    principal->addLayout(l0);
    principal->addLayout(linha({{QStringLiteral("Nome/Razão:"), t("NOME", 40, true)},
                                {QStringLiteral("Apelido/Fantasia:"), t("FANTASIA", 40, true)}}));
    principal->addLayout(linha({{QStringLiteral("Proprietário:"), t("PROPRIETARIO", 40)},
                                {QStringLiteral("Responsavel:"), t("RESPNSAVEL", 40)},
                                {QStringLiteral("Comprador:"), t("COMPRADOR", 40)}}));
    principal->addLayout(
        linha({{QStringLiteral("RG/Insc Est:"), t("RG", 15)},
               {QStringLiteral("Insc Munic:"), t("INSC_MUNI", 20)},
               {QStringLiteral("Data Nasc"), criarCampo(QStringLiteral("DATANASCIMENTO"), T::Data, 10)},
               {QStringLiteral("Sexo:"), sexo, 0}}));
    principal->addLayout(linha({{QStringLiteral("Endereço:"), t("ENDERECO", 40), 3},
                                {QStringLiteral("Nº:"), criarCampo(QStringLiteral("NUMERO"), T::Inteiro, 9), 0},
                                {QStringLiteral("Complemento"), t("COMPLEMENTO", 100), 2}}));
    principal->addLayout(linha({{QStringLiteral("Bairro"), t("BAIRRO", 30)},
                                {QStringLiteral("Cidade:"), t("CIDADE", 40)},
                                {QStringLiteral("Cep:"), cep("CEP"), 0},
                                {QStringLiteral("Estado:"), uf("ESTADO", false), 0}}));
    principal->addLayout(linha({{QStringLiteral("Local Nascimento/Fundação"), t("FCP_LOCAL_NASCIMENTO", 40)},
                                {QStringLiteral("Nacionalidade"), t("NACIONALIDADE", 40)}}));
    principal->addLayout(linha({{QStringLiteral("Telefone:"), t("TELEFONE", 13)},
                                {QStringLiteral("Fax:"), t("FAX", 12)},
                                {QStringLiteral("Celular:"), t("CELULAR", 13)}}));
    principal->addLayout(
        linha({{QStringLiteral("e-mail:"), t("EMAIL", 60)}, {QStringLiteral("Site:"), t("HOMEPAGE", 60)}}));

    // Photo beside the identification.
    auto* colunaFoto = new QVBoxLayout;
    auto* cabecalhoFoto = new QHBoxLayout;
    cabecalhoFoto->addWidget(new QLabel(QStringLiteral("Foto")));
    auto* spFoto = botaoIcone(QStyle::SP_DirOpenIcon, QStringLiteral("SpFoto"), this);
    connect(spFoto, &QPushButton::clicked, this, &TForm_Cliente::escolherFoto);
    cabecalhoFoto->addWidget(spFoto);
    cabecalhoFoto->addStretch();
    colunaFoto->addLayout(cabecalhoFoto);
    foto_ = new QLabel;
    foto_->setObjectName(QStringLiteral("DBI_FOTO"));
    foto_->setFixedSize(120, 140);
    foto_->setFrameShape(QFrame::Box);
    foto_->setAlignment(Qt::AlignCenter);
    colunaFoto->addWidget(foto_);
    colunaFoto->addStretch();

    auto* cima = new QHBoxLayout;
    cima->addLayout(principal, 1);
    cima->addLayout(colunaFoto);

    auto* cobranca = new QGroupBox;
    auto* lc = new QVBoxLayout(cobranca);
    lc->addLayout(linha({{QStringLiteral("Endereço  de  cobrança:"), t("CB_ENDERECO", 40), 3},
                         {QStringLiteral("Nº:"), criarCampo(QStringLiteral("CB_NUMERO"), T::Inteiro, 9), 0},
                         {QStringLiteral("Bairro"), t("CB_BAIRRO", 30), 2}}));
    lc->addLayout(linha({{QStringLiteral("Cidade:"), t("CB_CIDADE", 40)},
                         {QStringLiteral("Cep:"), cep("CB_CEP"), 0},
                         {QStringLiteral("Estado:"), uf("CB_ESTADO", true), 0},
                         {QStringLiteral("Referência:"), t("REFERENCIA", 50)},
                         {QStringLiteral("Telefone:"), fone("CB_TELEFONE"), 0}}));

    auto* credito = new QGroupBox(QStringLiteral("Pesquisa SPC/SERASA"));
    auto* lk = new QVBoxLayout(credito);
    auto* limite = criarCampo(QStringLiteral("CB_LIMITE_CRED"), T::Valor, 18);
    lk->addLayout(linha({{QStringLiteral("Limite Crédito:"), limite, 0},
                         {QStringLiteral("Tipo Pesquisa:"), t("CB_TIPO_CONS", 20)},
                         {QStringLiteral("Telefone:"), fone("CB_TELEFONE_PESQ"), 0}}));
    lk->addLayout(
        linha({{QStringLiteral("Nome/Funcionário que pesquisou"), t("CB_FUNCIONARIO", 40)},
               {QStringLiteral("Data Pesquisa"), criarCampo(QStringLiteral("CB_DATA_PESQ"), T::DataCurta, 8), 0}}));
    auto* obs = criarCampo(QStringLiteral("OBS"), T::Memo, 100);
    obs->setMaximumHeight(60);
    lk->addLayout(linha({{QStringLiteral("Obs: Resultado obtido"), obs}}));

    // Block and inactivity: read-only flags and dates changed only by the four commands.
    status_ = new QFrame;
    status_->setObjectName(QStringLiteral("PnStatus"));
    status_->setFrameShape(QFrame::StyledPanel);
    auto* ls = new QHBoxLayout(status_);
    auto* dataBloc = criarCampo(QStringLiteral("CB_DATA_BLOC"), T::DataCurta, 8);
    auto* bloqueado = criarCampo(QStringLiteral("CB_BLOQUEADO"), T::Texto, 1);
    auto* desbloqueio = botaoIcone(QStyle::SP_DialogApplyButton, QStringLiteral("SpDesbloqueio"), this);
    auto* spBloqueio = botao(QStringLiteral("Bloqueio"), QStringLiteral("SpBloqueio"), this);
    auto* dataInat = criarCampo(QStringLiteral("CB_DATA_INAT"), T::DataCurta, 8);
    auto* inativo = criarCampo(QStringLiteral("CB_INATIVO"), T::Texto, 1);
    auto* ativo = botaoIcone(QStyle::SP_DialogApplyButton, QStringLiteral("SpAtivo"), this);
    auto* spInativo = botao(QStringLiteral("  Inativo"), QStringLiteral("SpInativo"), this);
    // The one-character flag fields are kept narrow.
    for (QWidget* w : {bloqueado, inativo}) w->setMaximumWidth(30);
    for (QWidget* w : std::initializer_list<QWidget*>{dataBloc, bloqueado, desbloqueio, spBloqueio, dataInat, inativo,
                                                      ativo, spInativo})
        ls->addWidget(w);
    ls->addStretch();
    connect(spBloqueio, &QPushButton::clicked, this, &TForm_Cliente::Bloqueio);
    connect(spInativo, &QPushButton::clicked, this, &TForm_Cliente::Inativo);
    connect(desbloqueio, &QPushButton::clicked, this, &TForm_Cliente::Desbloqueio);
    connect(ativo, &QPushButton::clicked, this, &TForm_Cliente::Ativo);
    // Only those who may use it see it.
    status_->setVisible(ui::Session::atual().permite(62));

    // These six fields are marked read-only in lista_, so marcarEdicao never unlocks them and
    // coletar never writes them. All six are line edits (integer, amount, text and short-date
    // fields), which keeps the cast valid.
    for (const char* col :
         {"CODIGOCLI", "CB_LIMITE_CRED", "CB_BLOQUEADO", "CB_DATA_BLOC", "CB_INATIVO", "CB_DATA_INAT"}) {
        for (Campo& c : lista_)
            if (c.coluna == QLatin1String(col)) c.somenteLeitura = true;
        static_cast<QLineEdit*>(campos_.value(QString::fromLatin1(col)))->setReadOnly(true);
    }

    auto* layout = new QVBoxLayout(pagina);
    layout->addLayout(cima);
    layout->addWidget(cobranca);
    layout->addWidget(credito);
    layout->addWidget(status_);
    layout->addStretch();
}

void TForm_Cliente::montarHistorico(QWidget* pagina) {
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(new QLabel(QStringLiteral("Descrição das Ocorrências")));
    // The occurrence history is a single memo that takes the rest of the tab's height.
    layout->addWidget(criarCampo(QStringLiteral("OCORRENCIA"), Tipo::Memo, 5000), 1);
}

void TForm_Cliente::montarComplementares(QWidget* pagina) {
    using T = Tipo;
    auto t = [this](const QString& col, int lim, bool maiusc = false) {
        return criarCampo(col, T::Texto, lim, maiusc);
    };
    auto n = [this](const QString& col) { return criarCampo(col, T::Inteiro, 9); };
    auto cep = [this](const QString& col) { return criarCampo(col, T::Texto, 9, false, kMascaraCep); };
    auto fone = [this](const QString& col) { return criarCampo(col, T::Texto, 13, false, kMascaraFone); };
    // Unlike the main tab, these lists take the case flag per call: the parents' UF is forced to
    // upper case and the companies' UF is not.
    auto uf = [this](const QString& col, bool maiusc) { return criarCampo(col, T::Lista, 2, maiusc, {}, estados()); };
    auto c = [](const char* s) { return QString::fromLatin1(s); };

    auto* filiacao = new QGroupBox(QStringLiteral("Filiação"));
    auto* lf = new QVBoxLayout(filiacao);
    lf->addLayout(linha({{QStringLiteral("Nome do Pai"), t(c("FCP_NOME_PAI"), 50)},
                         {QStringLiteral("Nome da Mãe"), t(c("FCP_NOME_MAE"), 50)}}));
    lf->addLayout(linha({{QStringLiteral("Endereço"), t(c("FCP_ENDERECO"), 50), 3},
                         {QStringLiteral("Numero"), n(c("FCP_NUMERO")), 0},
                         {QStringLiteral("Complemento"), t(c("FCP_COMPLEMENTO"), 40), 2}}));
    lf->addLayout(linha({{QStringLiteral("Bairro"), t(c("FCP_BAIRRO"), 40)},
                         {QStringLiteral("Cidade"), t(c("FCP_CIDADE"), 40)},
                         {QStringLiteral("UF"), uf(c("FCP_UF"), true), 0},
                         {QStringLiteral("CEP"), cep(c("FCP_CEP")), 0}}));
    lf->addLayout(linha({{QStringLiteral("Telefone Comercial"), fone(c("FCP_TELF_C")), 0},
                         {QStringLiteral("Telefone Residencial"), fone(c("FCP_TELF_R")), 0},
                         {QStringLiteral("Telefone Celular"), fone(c("FCP_TELF_CEL")), 0},
                         {QStringLiteral("Fax"), fone(c("FCP_TELF_FAX")), 0}}));

    auto* gerais = new QVBoxLayout;
    gerais->addLayout(
        linha({{QStringLiteral("Nº Dependentes"), n(c("DCP_DEPENDENTES")), 0},
               {QStringLiteral("Tipo de Residência"),
                criarCampo(c("TCP_TIPO_RESIDENCIA"), T::Lista, 20, true, {},
                           {QStringLiteral("PRÓPRIA"), QStringLiteral("QUITADA"), QStringLiteral("FINANCIADA"),
                            QStringLiteral("FAMILIAR"), QStringLiteral("ALUGADA"), QStringLiteral("OUTROS")})},
               {QStringLiteral("Grau de Instrução"),
                criarCampo(c("ICP_INSTRUCAO"), T::Lista, 20, false, {},
                           {QStringLiteral("Até 1º Grau"), QStringLiteral("2º Grau Incompleto"),
                            QStringLiteral("2º Grau Completo"), QStringLiteral("Superior Incompleto"),
                            QStringLiteral("Superior Completo"), QStringLiteral("Pós Graduação"),
                            QStringLiteral("Mestrado")})}}));
    gerais->addLayout(linha(
        {{QStringLiteral("Dados Profissionais"),
          criarCampo(c("CP_NATUREZA_OCUPACAO"), T::Lista, 50, false, {},
                     {QStringLiteral("Assalariado"), QStringLiteral("Profissional Liberal"), QStringLiteral("Autônomo"),
                      QStringLiteral("Empresário"), QStringLiteral("Outros")})},
         {QStringLiteral("Renda Mensal"), criarCampo(c("CP_RENDA_MENSAL"), T::Valor, 18), 0},
         {QStringLiteral("Tempo de Residência Atual"), t(c("TCP_TEMPO_RESIDENCIA_ATUAL"), 12), 0},
         {QStringLiteral("Tempo de Residência Anterior"), t(c("TCP_TEMPO_RESIDENCIA_ANTERIOR"), 12), 0}}));

    auto* conjuge = new QGroupBox(QStringLiteral("Dados do Conjuge"));
    auto* lj = new QVBoxLayout(conjuge);
    lj->addLayout(linha({{QStringLiteral("Nome do Conjuge"), t(c("CP_NOME_CONJ"), 50)},
                         {QStringLiteral("CPF"), t(c("CP_CPF_CONJ"), 18), 0},
                         {QStringLiteral("RG"), t(c("CP_RG_CONJ"), 18), 0}}));
    lj->addLayout(linha({{QStringLiteral("Orgão Emissor"), t(c("CP_ORG_EMI_CONJ"), 12), 0},
                         {QStringLiteral("UF Emissor"), uf(c("CP_UF_EMI_CONJ"), true), 0},
                         {QStringLiteral("Data Emissão"), criarCampo(c("CP_DATA_EMI_CONJ"), T::Data, 10), 0}}));

    // The prefix builds each column name: "CP_EMPRESA1" + "_NOME" gives CP_EMPRESA1_NOME, matching
    // the names in the Enter chain.
    auto empresa = [&](const QString& titulo, const QString& p) {
        auto* g = new QGroupBox(titulo);
        auto* l = new QVBoxLayout(g);
        l->addLayout(linha({{QStringLiteral("Nome"), t(p + c("_NOME"), 50)},
                            {QStringLiteral("CNPJ"), t(p + c("_CNPJ"), 18), 0}}));
        l->addLayout(linha({{QStringLiteral("Endereço"), t(p + c("_END"), 40), 3},
                            {QStringLiteral("Numero"), n(p + c("_NUMERO")), 0},
                            {QStringLiteral("Complemento"), t(p + c("_COMPLE"), 50), 2}}));
        l->addLayout(linha({{QStringLiteral("Bairro"), t(p + c("_BAIRRO"), 50)},
                            {QStringLiteral("Cidade"), t(p + c("_CIDADE"), 50)},
                            {QStringLiteral("UF"), uf(p + c("_UF"), false), 0},
                            {QStringLiteral("CEP"), cep(p + c("_CEP")), 0},
                            {QStringLiteral("Cargo"), t(p + c("_CARGO"), 50)}}));
        return g;
    };

    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(filiacao);
    layout->addLayout(gerais);
    layout->addWidget(conjuge);
    layout->addWidget(empresa(QStringLiteral("Empresa Atual"), c("CP_EMPRESA1")));
    layout->addWidget(empresa(QStringLiteral("Empresa Anterior"), c("CP_EMPRESA")));
    layout->addStretch();
}

void TForm_Cliente::montarReferencias(QWidget* pagina) {
    auto* layout = new QVBoxLayout(pagina);
    // For i = 1 the columns are NOME_REF1, REF1, NOME_BANCO1 and REFBANCO1, up to the same four
    // ending in 3.
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        layout->addLayout(
            linha({{QStringLiteral("Nome Empresa:"), criarCampo(QStringLiteral("NOME_REF") + n, Tipo::Texto, 40)},
                   {QStringLiteral("Referência::"), criarCampo(QStringLiteral("REF") + n, Tipo::Texto, 40)}}));
        layout->addLayout(
            linha({{QStringLiteral("Nome Banco:"), criarCampo(QStringLiteral("NOME_BANCO") + n, Tipo::Texto, 40)},
                   {QStringLiteral("Referência::"), criarCampo(QStringLiteral("REFBANCO") + n, Tipo::Texto, 40)}}));
        layout->addSpacing(10);
    }
    layout->addStretch();
}

void TForm_Cliente::montarPesquisa(QWidget* pagina) {
    pesqTexto_ = new QLineEdit;
    pesqTexto_->setObjectName(QStringLiteral("E_Pesquisa"));
    pesqTexto_->setMaxLength(40);
    pesqTexto_->installEventFilter(this);
    auto* pesquisar = botaoIcone(QStyle::SP_FileDialogContentsView, QStringLiteral("SpPesquisar"), this);
    pesquisar->setToolTip(QStringLiteral("Pesquisar despesas"));
    connect(pesquisar, &QPushButton::clicked, this, &TForm_Cliente::pesquisarTexto);

    // The grid shows pesquisa_ read-only, limited to the eight listed columns in that order, each
    // with its own title.
    modeloPesquisa_ = new db::RecordSetModel(&pesquisa_, this);
    modeloPesquisa_->setReadOnly(true);
    modeloPesquisa_->setColumns({QStringLiteral("CPF"), QStringLiteral("RG"), QStringLiteral("NOME"),
                                 QStringLiteral("TELEFONE"), QStringLiteral("CELULAR"), QStringLiteral("EMAIL"),
                                 QStringLiteral("DATANASCIMENTO"), QStringLiteral("SEXO")});
    const std::pair<const char*, QString> titulos[] = {
        {"CPF", QStringLiteral("CPF")},           {"RG", QStringLiteral("RG")},
        {"NOME", QStringLiteral("Nome")},         {"TELEFONE", QStringLiteral("Telefone")},
        {"CELULAR", QStringLiteral("Celular")},   {"EMAIL", QStringLiteral("E-mail")},
        {"DATANASCIMENTO", QStringLiteral("Nascimento")}, {"SEXO", QStringLiteral("Sexo")}};
    for (const auto& [campo, titulo] : titulos) modeloPesquisa_->setHeaderTitle(QString::fromLatin1(campo), titulo);
    gradePesquisa_ = new QTableView;
    gradePesquisa_->setObjectName(QStringLiteral("DBGrid_Pesquisa"));
    gradePesquisa_->setModel(modeloPesquisa_);
    gradePesquisa_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gradePesquisa_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gradePesquisa_->verticalHeader()->hide();

    auto* layout = new QVBoxLayout(pagina);
    auto* l = linha({{QStringLiteral("CPF/RG/Nome"), pesqTexto_}});
    l->addWidget(pesquisar);
    layout->addLayout(l);
    layout->addWidget(gradePesquisa_, 1);
}

// Links each column to the next: {"A", "B", "C"} gives A to B and B to C. seguir replaces any
// earlier link from the same column.
void TForm_Cliente::sequencia(const QStringList& colunas) {
    for (int i = 0; i + 1 < colunas.size(); ++i) seguir(colunas[i], colunas[i + 1]);
}

void TForm_Cliente::seguir(const QString& de, const QString& para) { proximo_.insert(de, para); }

void TForm_Cliente::focar(const QString& coluna) {
    if (QWidget* w = campos_.value(coluna)) w->setFocus();
}

// ---- record <-> fields -------------------------------------------------------------------------

bool TForm_Cliente::temRegistro() const { return cds_.state() != db::EditState::Browse || cds_.currentRow() >= 0; }

// carregando_ stays set for the whole copy, because setPlainText emits the memo's textChanged and
// would otherwise count as typing.
void TForm_Cliente::mostrarRegistro() {
    carregando_ = true;
    const bool ha = temRegistro();
    for (const Campo& c : lista_) {
        // With no record, or a column the record set lacks, the field shows empty.
        const db::Value v = ha && cds_.fieldIndex(c.coluna) >= 0 ? cds_.fieldValue(c.coluna) : db::Value();
        // The mark is cleared, so coletar takes only what is typed after this display.
        c.widget->setProperty("alterado", false);
        switch (c.tipo) {
        case Tipo::Memo:
            static_cast<QPlainTextEdit*>(c.widget)->setPlainText(v.toString());
            break;
        case Tipo::Lista:
            static_cast<QComboBox*>(c.widget)->setEditText(v.toString());
            break;
        default: {
            auto* e = static_cast<QLineEdit*>(c.widget);
            QString texto;
            if (v.isNull()) {
            } else if (c.tipo == Tipo::Data) {
                texto = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            } else if (c.tipo == Tipo::DataCurta) {
                texto = v.toDate().toString(QStringLiteral("dd/MM/yy"));
            } else if (c.tipo == Tipo::Valor) {
                texto = fmt::formatMoney(v.toDouble());
            } else {
                texto = v.toString();
            }
            // A value stored before the entry limit existed is shown whole, never cut.
            if (e->inputMask().isEmpty() && c.limite > 0) e->setMaxLength(std::max(c.limite, int(texto.size())));
            e->setText(texto);
            e->setCursorPosition(0);
        }
        }
    }
    // An exclusive group cannot uncheck its checked button, so exclusivity is turned off while
    // both are set. A value other than F or J then leaves both buttons unchecked.
    const QString pessoa = ha ? cds_.fieldValue(QStringLiteral("CB_PESSOA")).toString().trimmed() : QString();
    pessoa_->setExclusive(false);
    fisica_->setChecked(pessoa == QLatin1String("F"));
    juridica_->setChecked(pessoa == QLatin1String("J"));
    pessoa_->setExclusive(true);

    QPixmap imagem;
    // Without a record, or with bytes that do not decode, the pixmap stays null and the photo
    // label is cleared.
    if (ha) imagem.loadFromData(cds_.fieldValue(QStringLiteral("FOTO")).toBytes());
    foto_->setPixmap(imagem.isNull() ? QPixmap() : imagem.scaled(foto_->size(), Qt::KeepAspectRatio));
    mostrarStatus();
    marcarEdicao(ha);
    carregando_ = false;
}

// The colours follow the text now shown in the flag fields, not the record, so they also follow
// alterarStatus's updates.
void TForm_Cliente::mostrarStatus() {
    for (const char* col : {"CB_BLOQUEADO", "CB_INATIVO"}) {
        auto* e = static_cast<QLineEdit*>(campos_.value(QString::fromLatin1(col)));
        pintar(e, e->text().trimmed());
    }
}

// Lists are disabled as well as read-only, so their drop-down cannot be opened to pick an item.
// Fields marked somenteLeitura are never unlocked.
void TForm_Cliente::marcarEdicao(bool editavel) {
    // Without a record there is nothing the fields could change.
    for (const Campo& c : lista_) {
        if (c.somenteLeitura) continue;
        if (auto* e = qobject_cast<QLineEdit*>(c.widget)) e->setReadOnly(!editavel);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(c.widget)) m->setReadOnly(!editavel);
        else if (auto* l = qobject_cast<QComboBox*>(c.widget)) {
            l->lineEdit()->setReadOnly(!editavel);
            l->setEnabled(editavel);
        }
    }
    fisica_->setEnabled(editavel);
    juridica_->setEnabled(editavel);
}

// Returns the first field whose text does not parse, after writing the valid fields before it.
// Returns nullptr when all are valid. A changed field that is left empty is written as a null
// value.
QWidget* TForm_Cliente::coletar() {
    // Only what the user changed is taken back: a value kept in an older shape (a telephone with nine
    // digits in a masked field) stays exactly as it was stored.
    for (const Campo& c : lista_) {
        if (c.somenteLeitura || !c.widget->property("alterado").toBool()) continue;
        db::Value v;
        bool valido = true;
        switch (c.tipo) {
        case Tipo::Memo: {
            const QString t = static_cast<QPlainTextEdit*>(c.widget)->toPlainText();
            if (!t.isEmpty()) v = t;
            break;
        }
        case Tipo::Lista: {
            const QString t = static_cast<QComboBox*>(c.widget)->currentText();
            if (!t.isEmpty()) v = t;
            break;
        }
        default: {
            auto* e = static_cast<QLineEdit*>(c.widget);
            const QString t = e->text();
            if (semConteudo(t, !e->inputMask().isEmpty())) break;
            if (c.tipo == Tipo::Texto) {
                v = t;
            } else if (c.tipo == Tipo::Inteiro) {
                bool ok = false;
                // Spaces are trimmed: " 12 " is stored as 12, and text that is not a number makes
                // the field invalid.
                const int n = t.trimmed().toInt(&ok);
                valido = ok;
                if (ok) v = n;
            } else if (c.tipo == Tipo::Valor) {
                const auto n = fmt::parseAmount(t);
                valido = n.has_value();
                // The parsed amount is stored as a Decimal with two places.
                if (n) v = Decimal::fromDouble(*n, 2);
            } else if (c.tipo == Tipo::Data) {
                const auto d = fmt::parseDate(t);
                valido = d.has_value();
                if (d) v = *d;
            } else if (c.tipo == Tipo::DataCurta) {
                // Today's date is passed in as the reference for reading the two-digit year.
                const auto d = lerDataCurta(t, clock::today());
                valido = d.has_value();
                if (d) v = *d;
            }
        }
        }
        if (!valido) return c.widget;
        // A column the record set lacks is skipped without error.
        if (cds_.fieldIndex(c.coluna) >= 0) cds_.setFieldValue(c.coluna, v);
    }
    return nullptr;
}

// Only a browsed record with a current row is switched to edit. If edit() fails, the buttons stay
// as they are. A record already being edited or inserted is left alone.
void TForm_Cliente::aoDigitar() {
    // Typing into a loaded client starts editing it.
    if (cds_.state() == db::EditState::Browse) {
        if (cds_.currentRow() < 0 || !cds_.edit()) return;
        Desabilita();
    }
}

// ---- modes -------------------------------------------------------------------------------------

void TForm_Cliente::Habilita() {
    // Browsing set: navigation, insert, edit and delete on; save and cancel off.
    for (QPushButton* b : navegacao_) b->setEnabled(true);
    inserir_->setEnabled(true);
    alterar_->setEnabled(true);
    excluir_->setEnabled(true);
    salvar_->setEnabled(false);
    cancelar_->setEnabled(false);
}

// Editing set, the reverse of Habilita: only save and cancel on.
void TForm_Cliente::Desabilita() {
    for (QPushButton* b : navegacao_) b->setEnabled(false);
    inserir_->setEnabled(false);
    alterar_->setEnabled(false);
    excluir_->setEnabled(false);
    salvar_->setEnabled(true);
    cancelar_->setEnabled(true);
}

// ---- commands ----------------------------------------------------------------------------------

void TForm_Cliente::Inserir() {
    try {
        cds_.cancel();  // an unsaved edit is dropped
        // A failed append throws, so every failure of this sequence ends in the same insertion
        // message.
        cadastro_.abrirVazio(cds_);
        if (!cds_.append()) throw db::DbError(cds_.lastError());
        mostrarRegistro();
        Desabilita();
        abas_->setCurrentIndex(0);
        focar(QStringLiteral("CPF_CNPJ_CLI"));
    } catch (const std::exception&) {
        ui::messages().info(this, QStringLiteral("Erro na inserção."));
    }
}

void TForm_Cliente::Alterar() {
    // Refused when nothing is loaded and nothing is being inserted or edited.
    if (cds_.currentRow() < 0 && cds_.state() == db::EditState::Browse) {
        ui::messages().info(this, QStringLiteral("Erro na Alteração."));
        return;
    }
    if (!cds_.edit()) {
        ui::messages().info(this, QStringLiteral("Erro na Alteração."));
        return;
    }
    Desabilita();
    abas_->setCurrentIndex(0);
    focar(QStringLiteral("NOME"));
}

// The order is: a record must be present, it is put into edit, the fields are collected, and only
// then does cadastro_ write it with the session's user and store.
void TForm_Cliente::Salvar() {
    if (!temRegistro()) {
        ui::messages().info(this, QStringLiteral("Erro na Gravação."));
        return;
    }
    // F2 on a record that was not being edited rewrites it as it is.
    if (cds_.state() == db::EditState::Browse && !cds_.edit()) {
        ui::messages().info(this, QStringLiteral("Erro na Gravação."));
        return;
    }
    // On an invalid field the editing buttons stay on and the focus goes to that field, so the
    // user can correct it and press F2 again.
    if (QWidget* invalido = coletar()) {
        ui::messages().info(this, QStringLiteral("Erro na Gravação."));
        Desabilita();
        invalido->setFocus();
        return;
    }
    const ui::Session& sessao = ui::Session::atual();
    switch (cadastro_.gravar(cds_, sessao.usuario, sessao.loja)) {
    case Gravacao::Gravado:
        mostrarRegistro();
        Habilita();
        return;
    case Gravacao::DocumentoInvalido:
        Desabilita();
        ui::messages().error(this, QStringLiteral("Este não é um número de CPF ou CNPJ válido."),
                             QStringLiteral("Erro!"));
        abas_->setCurrentIndex(0);
        focar(QStringLiteral("CPF_CNPJ_CLI"));
        return;
    case Gravacao::Duplicado:
        Desabilita();
        ui::messages().info(this, QStringLiteral("Cliente ja cadastrado!"));
        abas_->setCurrentIndex(0);
        focar(QStringLiteral("CPF_CNPJ_CLI"));
        return;
    // One column gives the singular message. Several give, for example, "Os campos Nome, Cidade
    // foram alterados...", with each name taken from rotulo().
    case Gravacao::Conflito: {
        // Saving now would undo what the other workstation wrote; the user reopens the client and
        // types the change again over the current values.
        QStringList nomes;
        for (const QString& coluna : cadastro_.conflitos()) nomes.append(rotulo(coluna));
        Desabilita();
        ui::messages().info(
            this, nomes.size() == 1
                      ? QStringLiteral("O campo %1 foi alterado em outra estação desde que o cliente foi aberto. "
                                       "Abra o cliente de novo.")
                            .arg(nomes.first())
                      : QStringLiteral("Os campos %1 foram alterados em outra estação desde que o cliente foi "
                                       "aberto. Abra o cliente de novo.")
                            .arg(nomes.join(QStringLiteral(", "))));
        return;
    }
    case Gravacao::Falha:
        // The user's input stays on screen, still being edited; a new client shows the code it drew.
        Desabilita();
        // The code that the failed save drew is shown in the read-only code field.
        carregando_ = true;
        if (auto* codigo = qobject_cast<QLineEdit*>(campo(QStringLiteral("CODIGOCLI"))))
            codigo->setText(cds_.fieldValue(QStringLiteral("CODIGOCLI")).toString());
        carregando_ = false;
        ui::messages().info(this, QStringLiteral("Erro na Gravação."));
        return;
    }
}

// Drops any edit or insert and shows the record set's current row again, or empty fields when
// there is none.
void TForm_Cliente::Cancelar() {
    try {
        cds_.cancel();
        mostrarRegistro();
        Habilita();
    } catch (const std::exception&) {
        ui::messages().info(this, QStringLiteral("Erro na Cancelamento."));
    }
}

void TForm_Cliente::Excluir() {
    // Does nothing silently when nothing is loaded and nothing is being inserted or edited.
    if (cds_.state() == db::EditState::Browse && cds_.currentRow() < 0) return;
    // No command may run while the question is on screen.
    Desabilita();
    // Together with Desabilita, this leaves every command button off during the question.
    salvar_->setEnabled(false);
    cancelar_->setEnabled(false);
    if (!ui::messages().question(this, QStringLiteral("Confirma para Exclusão"))) {
        ui::messages().info(this, QStringLiteral("Exclusão Cancelada ."));
        Habilita();
        return;
    }
    // A pending edit is dropped before the delete. Whether the delete succeeds or fails, the
    // screen is redisplayed and the browsing buttons come back.
    try {
        cds_.cancel();
        cadastro_.excluir(cds_);
    } catch (const std::exception&) {
        ui::messages().info(this, QStringLiteral("Erro na Exclusão."));
    }
    mostrarRegistro();
    Habilita();
}

// Moves cds_ and then shows the row it landed on.
void TForm_Cliente::navegar(void (db::RecordSet::*mover)()) {
    (cds_.*mover)();
    mostrarRegistro();
}

// The status commands need permission 62, a confirmed phrase in the session, and a record.
bool TForm_Cliente::comandoDeStatusPermitido() const {
    const ui::Session& s = ui::Session::atual();
    return s.permite(62) && s.fraseConfirmada() && temRegistro();
}

// aoDigitar first puts a browsed record into edit; if the record is still browsing afterwards,
// nothing is changed. The values go to the record, then to the read-only fields under carregando_,
// and then the colours are repainted. The dates use dd/MM/yy, the same format the short-date
// fields display.
void TForm_Cliente::alterarStatus(const QList<std::pair<QString, QString>>& flags, const QStringList& datas) {
    aoDigitar();
    if (cds_.state() == db::EditState::Browse) return;
    for (const auto& [coluna, valor] : flags) cds_.setFieldValue(coluna, valor);
    for (const QString& coluna : datas) cds_.setFieldValue(coluna, clock::today());
    carregando_ = true;
    for (const auto& [coluna, valor] : flags) static_cast<QLineEdit*>(campo(coluna))->setText(valor);
    for (const QString& coluna : datas)
        static_cast<QLineEdit*>(campo(coluna))->setText(clock::today().toString(QStringLiteral("dd/MM/yy")));
    carregando_ = false;
    mostrarStatus();
}

void TForm_Cliente::Bloqueio() {
    if (!comandoDeStatusPermitido()) return;
    // Blocking sets CB_BLOQUEADO to "S" and stamps CB_DATA_BLOC with today.
    alterarStatus({{QStringLiteral("CB_BLOQUEADO"), QStringLiteral("S")}}, {QStringLiteral("CB_DATA_BLOC")});
}

void TForm_Cliente::Inativo() {
    if (!comandoDeStatusPermitido()) return;
    // Inactivating also blocks, but only CB_DATA_INAT gets today's date.
    alterarStatus(
        {{QStringLiteral("CB_INATIVO"), QStringLiteral("S")}, {QStringLiteral("CB_BLOQUEADO"), QStringLiteral("S")}},
        {QStringLiteral("CB_DATA_INAT")});
}

void TForm_Cliente::Desbloqueio() {
    if (!comandoDeStatusPermitido()) return;
    // Unblocking sets "N" and also restamps CB_DATA_BLOC with today.
    alterarStatus({{QStringLiteral("CB_BLOQUEADO"), QStringLiteral("N")}}, {QStringLiteral("CB_DATA_BLOC")});
}

void TForm_Cliente::Ativo() {
    if (!comandoDeStatusPermitido()) return;
    // Reactivating clears only CB_INATIVO, so a client that was inactivated stays blocked until
    // Desbloqueio.
    alterarStatus({{QStringLiteral("CB_INATIVO"), QStringLiteral("N")}}, {QStringLiteral("CB_DATA_INAT")});
}

// ---- searches and the photo --------------------------------------------------------------------

void TForm_Cliente::enterCpfCnpj() {
    // The focus moves to NOME first and returns to the CPF/CNPJ field only when the number is
    // invalid. A number already registered only produces a warning.
    focar(QStringLiteral("NOME"));
    auto* cpf = static_cast<QLineEdit*>(campo(QStringLiteral("CPF_CNPJ_CLI")));
    const QString texto = cpf->text();
    if (!Valida_CPF_CNPJ(texto)) {
        ui::messages().error(this, QStringLiteral("Este não é um número de CPF ou CNPJ válido."),
                             QStringLiteral("Erro!"));
        cpf->setFocus();
        return;
    }
    try {
        if (cadastro_.cadastrado(texto)) ui::messages().info(this, QStringLiteral("Cliente ja cadastrado!"));
    } catch (const db::DbError& e) {
        ui::messages().error(this, e.message());
    }
}

void TForm_Cliente::pesquisarCliente() {
    // The focus leaves the search box before loading, and any unsaved edit is dropped by the
    // cancel that follows.
    focusNextChild();
    const QString texto = pesqCliente_->text();
    if (texto.trimmed().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com o CPF/CNPJ para consulta !."));
        pesqCliente_->setFocus();
        return;
    }
    bool achou = false;
    try {
        cds_.cancel();
        achou = cadastro_.carregar(cds_, texto);
    } catch (const db::DbError& e) {
        ui::messages().error(this, e.message());
        pesqCliente_->setFocus();
        return;
    }
    // The screen is redisplayed and the browsing buttons come back even when nothing was found, so
    // the fields then show the result of the empty load.
    mostrarRegistro();
    Habilita();
    if (!achou) {
        ui::messages().info(this, QStringLiteral("Cliente não encontrado!"));
        pesqCliente_->setFocus();
        return;
    }
    // A number registered twice before the register compared numbers without their punctuation: both
    // records stay, and the user is told which ones they are.
    if (cds_.recordCount() > 1) {
        QStringList codigos;
        // Lists the code of every loaded record, for example "códigos 120, 348".
        for (int r = 0; r < cds_.recordCount(); ++r) codigos.append(cds_.value(r, QStringLiteral("CODIGOCLI")).toString());
        ui::messages().info(this, QStringLiteral("Atenção: este CPF/CNPJ está em mais de um cadastro (códigos %1).")
                                      .arg(codigos.join(QStringLiteral(", "))));
    }
}

// Columns that have no labelled field get fixed names. The others use the name linha stored on the
// field, so CEP gives "Cep". A column with neither is shown by its own name.
QString TForm_Cliente::rotulo(const QString& coluna) const {
    static const QHash<QString, QString> semRotulo = {
        {QStringLiteral("CB_BLOQUEADO"), QStringLiteral("Bloqueado")},
        {QStringLiteral("CB_DATA_BLOC"), QStringLiteral("Data do bloqueio")},
        {QStringLiteral("CB_INATIVO"), QStringLiteral("Inativo")},
        {QStringLiteral("CB_DATA_INAT"), QStringLiteral("Data da inativação")},
        {QStringLiteral("CB_PESSOA"), QStringLiteral("Física/Juridica")},
        {QStringLiteral("FOTO"), QStringLiteral("Foto")},
    };
    if (semRotulo.contains(coluna)) return semRotulo.value(coluna);
    const QWidget* w = campo(coluna);
    const QString r = w ? w->property("rotulo").toString() : QString();
    return r.isEmpty() ? coluna : r;
}

void TForm_Cliente::receberCliente(const QString& cpfCnpj) {
    // QLineEdit truncates text to its maximum length, so the maximum length grows to fit a longer
    // number before it is set.
    pesqCliente_->setMaxLength(std::max(15, int(cpfCnpj.size())));
    pesqCliente_->setText(cpfCnpj);
}

void TForm_Cliente::abrirPesquisaClientes() {
    // The focus is put back in the search box first, so Enter after the pick loads the client.
    pesqCliente_->setFocus();
    // The pick comes back as its CPF/CNPJ, ready to be loaded with Enter.
    if (const auto escolhido = clients::pesquisarCliente(Destino::Cadastro, this,
                                                         QStringLiteral("Erro ao tentar exibir Pesquisa Clientes!!")))
        receberCliente(escolhido->cpfCnpj());
}

// The chosen file's bytes are stored as read, only after they decode as BMP. Nothing is stored
// without a record, when the file cannot be opened or is empty, or when it is not a BMP. The
// window title then shows the file path.
void TForm_Cliente::escolherFoto() {
    ui::messages().info(this, QStringLiteral(" Verifique se o formato da foto é BMP!"));
    const QString arquivo = escolhaDeFoto()
                                ? escolhaDeFoto()(this)
                                : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                               QStringLiteral("Bitmap (*.bmp);;*.*"));
    if (arquivo.isEmpty()) return;
    QFile f(arquivo);
    QByteArray dados;
    QImage imagem;
    if (!temRegistro() || !f.open(QIODevice::ReadOnly) || (dados = f.readAll()).isEmpty() ||
        !imagem.loadFromData(dados, "BMP")) {
        ui::messages().info(this, QStringLiteral("Erro ao abrir a foto, verifique se o formato é BMP."));
        return;
    }
    aoDigitar();
    cds_.setFieldValue(QStringLiteral("FOTO"), dados);
    foto_->setPixmap(QPixmap::fromImage(imagem).scaled(foto_->size(), Qt::KeepAspectRatio));
    setWindowTitle(arquivo);
}

void TForm_Cliente::pesquisarTexto() {
    const QString texto = pesqTexto_->text();
    if (texto.trimmed().isEmpty()) {
        ui::messages().info(this, QStringLiteral("Entre com CPF/RG ou Nome"));
        pesqTexto_->setFocus();
        return;
    }
    try {
        // The results go into pesquisa_, which the grid on the search tab shows.
        cadastro_.pesquisar(pesquisa_, texto);
    } catch (const std::exception&) {
        ui::messages().info(this, QStringLiteral("Erro  na pesquisa."));
        return;
    }
    if (pesquisa_.isEmpty()) ui::messages().info(this, QStringLiteral("Nenhum registro foi encontrado"));
}

// ---- opening -----------------------------------------------------------------------------------

int TForm_Cliente::abrir(const QString& textoErro) {
    // The screen host opens or reuses the screen named nomeTela(), building it with the factory,
    // and returns its result.
    return ui::ScreenHost::instance().open(nomeTela(), [] { return new TForm_Cliente; }, textoErro);
}

TForm_Cliente* TForm_Cliente::aberto() {
    // Null when no screen with that name is open or when it is not a TForm_Cliente.
    return qobject_cast<TForm_Cliente*>(ui::ScreenHost::instance().screen(nomeTela()));
}

void TForm_Cliente::definirEscolhaDeFoto(std::function<QString(QWidget*)> escolher) {
    escolhaDeFoto() = std::move(escolher);
}

// ---- keys --------------------------------------------------------------------------------------

void TForm_Cliente::enterNoCampo(QWidget* w) {
    // Enter in the CPF/CNPJ field validates the number and checks for a duplicate instead of
    // following a chain.
    const QString coluna = colunaDe_.value(w);
    if (coluna == QLatin1String("CPF_CNPJ_CLI")) {
        enterCpfCnpj();
        return;
    }
    const QString seguinte = proximo_.value(coluna);
    if (!seguinte.isEmpty()) focar(seguinte);
}

// Only key presses are handled here. A combo's line edit is mapped to its combo first, so lookups
// by field work for lists as well.
bool TForm_Cliente::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* tecla = static_cast<QKeyEvent*>(event);
    QWidget* w = qobject_cast<QWidget*>(watched);
    if (QWidget* dono = donoDe_.value(w)) w = dono;
    switch (tecla->key()) {
    // F1 to F3 go to keyPressEvent and are consumed, so a field never acts on them itself.
    case Qt::Key_F1:
    case Qt::Key_F2:
    case Qt::Key_F3:
        keyPressEvent(tecla);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (w == pesqCliente_) {
            pesquisarCliente();
            return true;
        }
        if (w == pesqTexto_) {
            pesquisarTexto();
            return true;
        }
        // Enter in a widget that is not a field falls through to QDialog.
        if (colunaDe_.contains(w)) {
            // Multi-line fields keep Enter for their own lines.
            if (qobject_cast<QPlainTextEdit*>(w)) return QDialog::eventFilter(watched, event);
            enterNoCampo(w);
            return true;
        }
        break;
    case Qt::Key_Escape:
        if (colunaDe_.contains(w)) {
            if (fechamEmEsc().contains(colunaDe_.value(w))) reject();
            // Elsewhere a stray Esc must not drop what is being typed.
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// F1 and F2 act in any state: Inserir drops an unsaved edit, and Salvar starts editing a browsed
// record before saving it. F3 acts only while Cancel is enabled, that is, while editing.
void TForm_Cliente::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1:
        Inserir();
        return;
    case Qt::Key_F2:
        Salvar();
        return;
    case Qt::Key_F3:
        if (cancelar_->isEnabled()) Cancelar();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return;  // never a default button
    default:
        QDialog::keyPressEvent(event);
    }
}

}  // namespace orvia::clients
