/*
 * Finds a warranty document in any store's database and turns its items into lines of the open
 * invoice. The constructor lists the stores from the main connection and opens filial_ on the
 * local store's database; Conectar moves filial_ to the store chosen in the grid and discards
 * results from the previous store. Enter in the document field runs Buscar, which fills the header
 * grid; each header row made current loads its items through COD_GAR. GeraNotaFiscal hands those
 * items to destino_, writes the invoice number back on the document through filial_, and accepts
 * only when both steps succeed.
 */
#include "TForm_Pesq_GARANTIA.h"

#include "core/Clock.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/StoreIdentity.h"
#include "services/Grade.h"
#include "ui/Guarda.h"
#include "ui/LinhasImpares.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvia::services {

namespace {
// Decodes the UTF-8 literals so that the accented captions display correctly.
QString s(const char* t) { return QString::fromUtf8(t); }
// The stores' colour for the odd records of the recent documents (12639424 in the stores' BGR notation).
const QColor kLinhaImpar(192, 220, 192);
}  // namespace

void TForm_Pesq_GARANTIA::abrir(notas::DestinoNota* destino, QWidget* parent) {
    // The screen is opened under nomeTela(), the same name the constructor gives as objectName;
    // the factory builds it on TDM's main connection.
    ui::ScreenHost::instance().open(nomeTela(), [destino, parent]() -> QDialog* {
        return new TForm_Pesq_GARANTIA(db::TDM::instance().conexao(), destino, parent);
    });
}

TForm_Pesq_GARANTIA::TForm_Pesq_GARANTIA(db::Connection& principal, notas::DestinoNota* destino, QWidget* parent)
    : QDialog(parent), principal_(principal), destino_(destino), filial_(QStringLiteral("CXG.Ini")) {
    setObjectName(nomeTela());
    setWindowTitle(s("Pesquisa de Garantia"));

    // The stores.
    lojas_.setFields({{QStringLiteral("LOJA"), db::FieldType::Text},
                      {QStringLiteral("CODIGO"), db::FieldType::Text},
                      {QStringLiteral("IP"), db::FieldType::Text},
                      {QStringLiteral("DIRETORIO"), db::FieldType::Text}});
    gradeLojas_ = new Grade(&lojas_, this);
    gradeLojas_->setObjectName(QStringLiteral("GradeLojas"));
    gradeLojas_->colunas({{QStringLiteral("LOJA"), QStringLiteral("LOJA")}});
    auto* conectar = new QPushButton(s("Conectar"), this);
    conectar->setObjectName(QStringLiteral("SpConectar"));
    // None of the buttons becomes the dialog's default, so Enter in the document field is never
    // turned into a button click.
    conectar->setAutoDefault(false);
    connect(conectar, &QPushButton::clicked, this, &TForm_Pesq_GARANTIA::Conectar);

    // The local store, from the store-identity file.
    auto* empresa = new QGroupBox(s("Empresa Local"), this);
    lbCnpj_ = new QLabel(empresa);
    lbCnpj_->setObjectName(QStringLiteral("LbCnpjLoja"));
    lbNomeLoja_ = new QLabel(empresa);
    lbNomeLoja_->setObjectName(QStringLiteral("LbNomeLoja"));
    auto* ge = new QGridLayout(empresa);
    ge->addWidget(new QLabel(s("CNPJ  da Loja:"), empresa), 0, 0);
    ge->addWidget(lbCnpj_, 0, 1);
    ge->addWidget(new QLabel(s("Nome/Razão Social:"), empresa), 1, 0);
    ge->addWidget(lbNomeLoja_, 1, 1);
    db::StoreIdentity identidade;
    // If the store-identity file does not load, both labels stay blank and the screen still opens.
    if (identidade.carregar()) {
        lbCnpj_->setText(identidade.cnpj());
        lbNomeLoja_->setText(identidade.nome());
    }

    doc_ = new QLineEdit(this);
    doc_->setObjectName(QStringLiteral("E_Doc"));
    doc_->setMaxLength(20);
    // The filter catches Enter in this field; see eventFilter.
    doc_->installEventFilter(this);
    lbNome_ = new QLabel(this);
    lbNome_->setObjectName(QStringLiteral("LbNome"));

    // The header and item grids are bound to record sets that pesquisa_ owns and refills in place.
    gradeCab_ = new Grade(&pesquisa_.cabecalhos(), this);
    gradeCab_->setObjectName(QStringLiteral("GradeCabecalhos"));
    gradeCab_->colunas({{QStringLiteral("DOC"), s("Doc/Pedido")},
                        {QStringLiteral("NOME"), s("Nome")},
                        {QStringLiteral("CPF_CNPJ"), s("CPF/CNPJ")},
                        {QStringLiteral("DATA"), s("Data")},
                        {QStringLiteral("NUM_NOTA"), s("Nota")}});
    // Each new current header row loads its items and customer name through mostrarCabecalho.
    connect(gradeCab_, &Grade::linhaMudou, this, &TForm_Pesq_GARANTIA::mostrarCabecalho);

    gradeItens_ = new Grade(&pesquisa_.itens(), this);
    gradeItens_->setObjectName(QStringLiteral("GradeItens"));
    gradeItens_->colunas({{QStringLiteral("CODBARRAS"), s("Codigo")},
                          {QStringLiteral("COD_FABLICA"), s("Codigo Fablica")},
                          {QStringLiteral("UNIDADES"), s("UN")},
                          {QStringLiteral("QUANTIDADE"), s("Qtde")},
                          {QStringLiteral("CUSTO"), s("Custo")},
                          {QStringLiteral("DATA_BAIXA"), s("Data Baixa")},
                          {QStringLiteral("OBS_ITEM"), s("OBS_Item")}});
    gradeItens_->dinheiro(QStringLiteral("CUSTO"));

    auto* localiza = new QPushButton(s("Localiza Garantia"), this);
    localiza->setObjectName(QStringLiteral("SpLocaliza"));
    localiza->setAutoDefault(false);
    connect(localiza, &QPushButton::clicked, this, &TForm_Pesq_GARANTIA::LocalizaGarantia);
    gradeRecentes_ = new Grade(&recentes_, this);
    gradeRecentes_->setObjectName(QStringLiteral("GradeRecentes"));
    gradeRecentes_->colunas({{QStringLiteral("DOC"), s("DOC")}, {QStringLiteral("NOME"), s("NOME")}});
    gradeRecentes_->setItemDelegate(new ui::LinhasImpares(kLinhaImpar, QColor(Qt::green), gradeRecentes_));
    // Double-clicking only copies a DOC into the search field; it does not start the search.
    connect(gradeRecentes_, &QAbstractItemView::doubleClicked, this, &TForm_Pesq_GARANTIA::EscolherRecente);

    gera_ = new QPushButton(s("    Gera Nota Fiscal     "), this);
    gera_->setObjectName(QStringLiteral("SpGeraNota"));
    gera_->setAutoDefault(false);
    connect(gera_, &QPushButton::clicked, this, &TForm_Pesq_GARANTIA::GeraNotaFiscal);
    auto* sair = new QPushButton(s("Sair"), this);
    sair->setObjectName(QStringLiteral("SpSair"));
    sair->setAutoDefault(false);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(gradeLojas_, 1);
    esquerda->addWidget(conectar);
    esquerda->addWidget(empresa);
    esquerda->addWidget(localiza);
    esquerda->addWidget(gradeRecentes_, 1);
    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(s("Doc/Pedido"), this));
    busca->addWidget(doc_);
    busca->addStretch();
    auto* direita = new QVBoxLayout;
    direita->addLayout(busca);
    direita->addWidget(gradeCab_, 1);
    direita->addWidget(lbNome_);
    direita->addWidget(gradeItens_, 2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gera_);
    botoes->addWidget(sair);
    direita->addLayout(botoes);
    auto* corpo = new QHBoxLayout(this);
    corpo->addLayout(esquerda, 1);
    corpo->addLayout(direita, 3);
    resize(1000, 600);

    // Errors from listing the stores or opening the connection are handled inside protegido, so
    // the dialog is still built.
    ui::protegido(this, [&] {
        for (const db::LojaRede& l : db::lojasDaRede(principal_))
            lojas_.appendRow({l.fantasia, l.loja, l.ip, l.diretorio});
        // The first store is made current so that Conectar works without a click in the grid.
        if (lojas_.recordCount() > 0) gradeLojas_->irPara(0);
        // The store's own database first, as the main connection names it.
        principal_.ensureOpen();
        // The database name is read only after ensureOpen; any result other than Conectado shows
        // both messages, but the screen stays open.
        if (filial_.conectarBanco(principal_.options().database) != db::ConexaoFilial::Resultado::Conectado) {
            ui::messages().error(this, filial_.mensagem());
            ui::messages().info(this, db::ConexaoFilial::mensagemFalha());
        }
    });
}

TForm_Pesq_GARANTIA::~TForm_Pesq_GARANTIA() = default;

void TForm_Pesq_GARANTIA::Conectar() {
    const int l = gradeLojas_->linhaAtual();
    // Nothing happens when the store grid has no current row.
    if (l < 0 || l >= lojas_.recordCount()) return;
    const db::LojaRede loja{lojas_.value(l, QStringLiteral("CODIGO")).toString(), lojas_.value(l, QStringLiteral("LOJA")).toString(),
                            lojas_.value(l, QStringLiteral("IP")).toString(), lojas_.value(l, QStringLiteral("DIRETORIO")).toString()};
    // Pending events are processed before and after the connect attempt, so the screen is
    // repainted around it.
    QApplication::processEvents();
    ui::protegido(this, [&] {
        switch (filial_.conectar(loja)) {
        case db::ConexaoFilial::Resultado::Conectado: break;
        // An out-of-service store gets only an information notice; an outright failure also adds
        // the generic failure message.
        case db::ConexaoFilial::Resultado::ForaDoAr: ui::messages().info(this, filial_.mensagem()); break;
        case db::ConexaoFilial::Resultado::Falhou:
            ui::messages().error(this, filial_.mensagem());
            ui::messages().info(this, db::ConexaoFilial::mensagemFalha());
            break;
        }
    });
    QApplication::processEvents();
    // What was shown belongs to the previous store.
    pesquisa_.cabecalhos().emptyDataSet();
    pesquisa_.itens().emptyDataSet();
    // The recent documents are cleared too, since they were read through the previous store's
    // connection.
    recentes_.emptyDataSet();
    lbNome_->clear();
}

// Shows the generic failure message when filial_ is not connected; callers then simply return.
bool TForm_Pesq_GARANTIA::conectado() {
    if (filial_.conectado()) return true;
    ui::messages().info(this, db::ConexaoFilial::mensagemFalha());
    return false;
}

void TForm_Pesq_GARANTIA::Buscar() {
    if (doc_->text().trimmed().isEmpty()) {
        ui::messages().info(this, s("Entre com o número do Doc/Pedido !."));
        doc_->setFocus();
    }
    if (!conectado()) return;
    lbNome_->clear();
    int n = 0;
    // n is the number of headers found for the raw field text and today's date; when protegido
    // returns false, the grids and messages are left alone.
    if (!ui::protegido(this, [&] { n = pesquisa_.buscar(filial_.conexao(), doc_->text(), clock::today()); })) return;
    // semOrdem is called on both grids after every completed search, including one that finds
    // nothing.
    gradeCab_->semOrdem();
    gradeItens_->semOrdem();
    if (n == 0) {
        ui::messages().info(this, s("Nenhum registro Localizado"));
        doc_->setFocus();
        return;
    }
    // mostrarCabecalho is called directly so that the name and items of the first document appear
    // at once.
    gradeCab_->irPara(0);
    mostrarCabecalho(0);
}

void TForm_Pesq_GARANTIA::mostrarCabecalho(int linha) {
    db::RecordSet& cab = pesquisa_.cabecalhos();
    // Out-of-range rows, and a branch connection that is down, leave the name label and items
    // unchanged.
    if (linha < 0 || linha >= cab.recordCount() || !filial_.conectado()) return;
    // The current row is stored in the record set because GeraNotaFiscal reads it from there to
    // know which document to update.
    cab.setCurrentRow(linha);
    lbNome_->setText(cab.value(linha, QStringLiteral("NOME")).toString().trimmed());
    // Items are read by the header's COD_GAR and replace those of the previous header in
    // pesquisa_.itens().
    ui::protegido(this, [&] { pesquisa_.lerItens(filial_.conexao(), cab.value(linha, QStringLiteral("COD_GAR")).toInt()); });
}

void TForm_Pesq_GARANTIA::LocalizaGarantia() {
    if (!conectado()) return;
    // With select *, recentes_ takes the view's columns; the grid shows only DOC and NOME.
    ui::protegido(this, [&] { filial_.conexao().queryInto(recentes_, QStringLiteral("select * from FILTRO_GARANTIA_MAX10")); });
}

void TForm_Pesq_GARANTIA::EscolherRecente() {
    const int l = gradeRecentes_->linhaAtual();
    if (l < 0 || l >= recentes_.recordCount()) return;
    doc_->setText(recentes_.value(l, QStringLiteral("DOC")).toString().trimmed());
    doc_->setFocus();
}

void TForm_Pesq_GARANTIA::GeraNotaFiscal() {
    db::RecordSet& cab = pesquisa_.cabecalhos();
    const int l = cab.currentRow();
    // An invoice needs at least one item and a current header row.
    if (pesquisa_.itens().recordCount() == 0 || l < 0) {
        ui::messages().info(this, s("Nenhum Registro para gerar NF!"));
        return;
    }
    // destino_ is nullptr when no invoice screen was given.
    if (!destino_) {
        ui::messages().info(this, s("Módulo de Nota fiscal não disponivel!!"));
        return;
    }
    // The customer's CPF/CNPJ must already be on the invoice before any line is imported.
    if (destino_->cpfCnpjNota().trimmed().isEmpty()) {
        ui::messages().info(this, s("Entre com o CPF/CNPJ do Cliente!"));
        return;
    }
    // The invoice refuses an unsaved note before writing anything, and reports its own failures; the warranty is
    // only marked once its lines are on the note.
    if (!destino_->importarGarantia(linhasParaNota(pesquisa_.itens()))) return;
    // The invoice data is read only after the import, so the note's number is available to record.
    const auto nota = destino_->dadosPagamento();
    // The document shown, whatever the search field holds now.
    const QString documento = cab.value(l, QStringLiteral("DOC")).toString().trimmed();
    try {
        // A missing note number and a lost branch connection are thrown as DbError so that both
        // reach the same handler as a failed update.
        if (!nota) throw db::DbError(s("Nota sem número."));
        if (!filial_.conectado()) throw db::DbError(db::ConexaoFilial::mensagemFalha());
        registrarNotaNaGarantia(filial_.conexao(), documento, QString::number(nota->numero));
    } catch (const std::exception& e) {
        // A DbError gives its own message; any other exception's what() is decoded from the local
        // 8-bit encoding.
        const QString texto = dynamic_cast<const db::DbError*>(&e) ? static_cast<const db::DbError&>(e).message()
                                                                   : QString::fromLocal8Bit(e.what());
        // The lines are already on the invoice at this point, so the user is asked to record the
        // invoice on the warranty by hand, and the dialog stays open.
        ui::messages().error(this, s("Não foi possível Adicionar NF na Garantia!! Adicione manualmente. \r-> ") + texto);
        ui::messages().error(this, texto);
        return;
    }
    // The dialog closes only after the invoice number has been recorded on the document.
    accept();
}

bool TForm_Pesq_GARANTIA::eventFilter(QObject* watched, QEvent* event) {
    if (watched == doc_ && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        // Both Return and keypad Enter start the search and are consumed; every other key in the
        // field, and every other event, gets the default handling.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Buscar();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace orvia::services
