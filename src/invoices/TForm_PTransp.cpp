/*
 * Runs the carrier search dialog, which only reads: nothing is loaded at construction. Each of
 * five fields, reached by F1 to F5, runs one query on Enter over TRANSPORTADORES with a single
 * bound :TEXTO filter, and the result fills the record set shown by the grid. Choosing a grid row
 * copies its columns into a TransportadorEscolhido and hands it to the receiving invoice. The
 * dialog closes only when the invoice accepts it.
 */
#include "invoices/TForm_PTransp.h"

#include "core/Formats.h"
#include "db/Connection.h"
#include "invoices/ReceptorNota.h"
#include "services/Grade.h"
#include "ui/Fields.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace orvia::notas {

namespace {

// Each search appends only a where clause; no order by is added.
const QString kSelect = QStringLiteral(
    "select TRANS_CODIGO, TRANS_CPF_CNPJ, TRANS_NOME_RAZAO, TRANS_NOME_FANTAZIA, TRANS_ENDERECO, TRANS_NUMERO, "
    "TRANS_BAIRRO, TRANS_CIDADE, TRANS_UF, TRANS_IE_RG, TRANS_INSCMUN, TRANS_CEP, TRANS_TEL1, TRANS_PLACA, "
    "TRANS_EMAIL, TRANS_SITE, TRANS_TIPO_TRANSP, TRANS_PRIM_TRANSP from TRANSPORTADORES");

}  // namespace

TForm_PTransp::TForm_PTransp(db::Connection& conexao, ReceptorTransportadora* nota, QWidget* parent)
    : QDialog(parent), conexao_(conexao), nota_(nota) {
    setObjectName(QStringLiteral("TForm_PTransp"));
    setWindowTitle(QStringLiteral("Pesquisa Transportadodoras"));

    auto campo = [this](const QString& nome, int tamanho) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setMaxLength(tamanho);
        return e;
    };
    nome_ = campo(QStringLiteral("E_Nome"), 60);
    fantasia_ = campo(QStringLiteral("E_Fantasia"), 60);
    telefone_ = campo(QStringLiteral("E_Telefone"), 20);
    cpfCnpj_ = campo(QStringLiteral("E_CpfCnpj"), 18);
    codigo_ = campo(QStringLiteral("E_Codigo"), 10);
    ui::forcarMaiusculas(nome_);
    ui::forcarMaiusculas(fantasia_);
    connect(nome_, &QLineEdit::returnPressed, this, &TForm_PTransp::PesquisarNome);
    connect(fantasia_, &QLineEdit::returnPressed, this, &TForm_PTransp::PesquisarFantasia);
    connect(telefone_, &QLineEdit::returnPressed, this, &TForm_PTransp::PesquisarTelefone);
    connect(cpfCnpj_, &QLineEdit::returnPressed, this, &TForm_PTransp::PesquisarCpfCnpj);
    connect(codigo_, &QLineEdit::returnPressed, this, &TForm_PTransp::PesquisarCodigo);

    grade_ = new services::Grade(&rs_, this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->colunas({{QStringLiteral("TRANS_CPF_CNPJ"), QStringLiteral("CNPJ/CPF")},
                     {QStringLiteral("TRANS_NOME_RAZAO"), QStringLiteral("Nome/Razao")},
                     {QStringLiteral("TRANS_NOME_FANTAZIA"), QStringLiteral("Nome/Fantasia")},
                     {QStringLiteral("TRANS_ENDERECO"), QStringLiteral("Endereco")},
                     {QStringLiteral("TRANS_NUMERO"), QStringLiteral("Numero")},
                     {QStringLiteral("TRANS_BAIRRO"), QStringLiteral("Bairro")},
                     {QStringLiteral("TRANS_CIDADE"), QStringLiteral("Cidade")},
                     {QStringLiteral("TRANS_UF"), QStringLiteral("UF")},
                     {QStringLiteral("TRANS_IE_RG"), QStringLiteral("IE/RG")},
                     {QStringLiteral("TRANS_INSCMUN"), QStringLiteral("Insc Municipal")},
                     {QStringLiteral("TRANS_CEP"), QStringLiteral("CEP")},
                     {QStringLiteral("TRANS_TEL1"), QStringLiteral("Telefone")},
                     {QStringLiteral("TRANS_PLACA"), QStringLiteral("Placa")},
                     {QStringLiteral("TRANS_EMAIL"), QStringLiteral("TRANS_EMAIL")},
                     {QStringLiteral("TRANS_SITE"), QStringLiteral("TRANS_SITE")},
                     {QStringLiteral("TRANS_TIPO_TRANSP"), QStringLiteral("TRANS_TIPO_TRANSP")},
                     {QStringLiteral("TRANS_PRIM_TRANSP"), QStringLiteral("TRANS_PRIM_TRANSP")}});
    // This column is read as a date: null shows as empty text, other values go through
    // fmt::formatDate.
    grade_->modelo()->setDisplayFormatter(QStringLiteral("TRANS_PRIM_TRANSP"), [](const db::Value& v) {
        return v.isNull() ? QString() : fmt::formatDate(v.toDate());
    });
    connect(grade_, &services::Grade::escolhido, this, &TForm_PTransp::Escolher);

    auto* campos = new QGridLayout;
    const QList<QPair<QString, QLineEdit*>> rotulos = {{QStringLiteral("Nome/ Razão social F1:"), nome_},
                                                       {QStringLiteral("Apelido/Fantasia F2:"), fantasia_},
                                                       {QStringLiteral("Telefone F3:"), telefone_},
                                                       {QStringLiteral("CPF/CNPJ F4:"), cpfCnpj_},
                                                       {QStringLiteral("Codigo F5:"), codigo_}};
    for (int i = 0; i < rotulos.size(); ++i) {
        campos->addWidget(new QLabel(rotulos[i].first, this), i, 0);
        campos->addWidget(rotulos[i].second, i, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(grade_, 1);
    resize(900, 480);
    nome_->setFocus();
}

// vazio is the message shown for an empty field; numero binds the text as a whole number instead
// of text.
void TForm_PTransp::pesquisar(QLineEdit* campo, const QString& filtro, const QString& vazio, bool numero) {
    const QString texto = campo->text().trimmed();
    if (texto.isEmpty()) {
        ui::messages().info(this, vazio);
        campo->setFocus();
        return;
    }
    db::Value parametro = texto;
    if (numero) {
        // A code is a whole number: anything else cannot be one, so nothing is found (and nothing is asked).
        static const QRegularExpression inteiro(QStringLiteral("^\\d{1,9}$"));
        // For example, "42" binds the int 42, while "4a", "-1" or the ten digits "1234567890" bind
        // null. Nine digits always fit in an int.
        if (!inteiro.match(texto).hasMatch()) parametro = db::Value();
        else parametro = texto.toInt();
    }
    const bool ok = ui::protegido(this, [&] {
        grade_->semOrdem();
        if (numero && parametro.isNull()) {
            rs_.setRows({});
        } else {
            // The telephone and CPF/CNPJ searches use "=", so the trimmed text must equal the
            // stored value exactly; the name searches use containing.
            conexao_.queryInto(rs_, kSelect + filtro, {{QStringLiteral("TEXTO"), parametro}});
        }
    });
    // protegido has already shown the failure.
    if (!ok) return;
    // On no match, focus goes back to the field for a retry; otherwise the first row is selected
    // so Escolher has a row to read.
    if (rs_.isEmpty()) {
        ui::messages().info(this, QStringLiteral("Nenhum registro encontrado com nome de: ") + campo->text());
        campo->setFocus();
        return;
    }
    grade_->irPara(0);
}

void TForm_PTransp::PesquisarNome() {
    pesquisar(nome_, QStringLiteral(" where TRANS_NOME_RAZAO containing :TEXTO"),
              QStringLiteral("Entre com Nome ou Razão social"));
}

void TForm_PTransp::PesquisarFantasia() {
    pesquisar(fantasia_, QStringLiteral(" where TRANS_NOME_FANTAZIA containing :TEXTO"),
              QStringLiteral("Entre com Apelido ou Fantasia !"));
}

void TForm_PTransp::PesquisarTelefone() {
    pesquisar(telefone_, QStringLiteral(" where TRANS_TEL1 = :TEXTO"), QStringLiteral("Entre com Telefone ! !"));
}

void TForm_PTransp::PesquisarCpfCnpj() {
    pesquisar(cpfCnpj_, QStringLiteral(" where TRANS_CPF_CNPJ = :TEXTO"), QStringLiteral("Entre com CPF_CNPJ !"));
}

void TForm_PTransp::PesquisarCodigo() {
    pesquisar(codigo_, QStringLiteral(" where TRANS_CODIGO = :TEXTO"), QStringLiteral("Entre com CPF_CNPJ !"), true);
}

void TForm_PTransp::Escolher() {
    const int linha = grade_->linhaAtual();
    // Reads the grid's highlighted row by index, not the set's cursor.
    if (!nota_ || linha < 0) return;
    auto texto = [&](const char* campo) { return rs_.value(linha, QString::fromLatin1(campo)).toString().trimmed(); };
    TransportadorEscolhido t;
    // Read as 64-bit and narrowed to int.
    t.TRANS_CODIGO = static_cast<int>(rs_.value(linha, QStringLiteral("TRANS_CODIGO")).toInt64());
    t.TR_RAZAO = texto("TRANS_NOME_RAZAO");
    t.TR_CNPJ = texto("TRANS_CPF_CNPJ");
    t.TR_ENDERECO = texto("TRANS_ENDERECO");
    const QString numero = texto("TRANS_NUMERO");
    // The number is joined only when present: "RUA X" with "120" gives "RUA X, 120", and with none
    // stays "RUA X".
    if (!numero.isEmpty()) t.TR_ENDERECO += QStringLiteral(", ") + numero;
    t.TR_CIDADE = texto("TRANS_CIDADE");
    t.TR_ESTADO = texto("TRANS_UF");
    t.TR_INSCEST = texto("TRANS_IE_RG");
    t.TR_PLACA = texto("TRANS_PLACA");
    t.TR_TELEFONE = texto("TRANS_TEL1");
    // accept runs only after Recebe_Transportadora returns without throwing.
    if (ui::protegido(this, [&] { nota_->Recebe_Transportadora(t); })) accept();
}

void TForm_PTransp::keyPressEvent(QKeyEvent* event) {
    QLineEdit* campos[] = {nome_, fantasia_, telefone_, cpfCnpj_, codigo_};
    // Qt's F1 to F5 key codes are consecutive, so F3 gives i = 2, the telephone field. Unlike the
    // CFOP list, these fields are never disabled.
    const int i = event->key() - Qt::Key_F1;
    if (i >= 0 && i < 5) {
        campos[i]->setFocus();
        campos[i]->selectAll();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Opens the search through ScreenHost under the dialog's objectName, with a general error text.
void abrirTransportadoras(db::Connection& conexao, ReceptorTransportadora* nota, QWidget* parent) {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_PTransp"), [&] { return new TForm_PTransp(conexao, nota, parent); },
        QStringLiteral("Erro ao tentar exibir o formulário!!"));
}

}  // namespace orvia::notas
