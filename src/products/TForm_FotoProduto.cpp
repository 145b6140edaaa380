/*
 * Read-only dialog showing a product's code, description, notes and up to five JPEG photos from a
 * separate photo database. The connection is made only on the first showEvent, through Conectar.
 * Conectar builds conexao_ from an ini file and a connection name and, when a barcode was handed
 * in, loads that product at once. Later lookups go through Localizar, triggered by Enter in the
 * search field. Both paths clear the widgets and then call carregar, which fills them from a
 * single row of a stored procedure. Connection failures and caught query errors become information
 * messages.
 */
#include "products/TForm_FotoProduto.h"

#include "db/ConexaoFilial.h"
#include "products/TForm_PRapida.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orvia::products {

namespace {
// This one message is shared by a failed connect, a lookup made without a connection, and the
// errors protegido catches during loading.
const QString kErroConexao = QStringLiteral("Erro na Conexão!");
}

TForm_FotoProduto::TForm_FotoProduto(QString codBarras, QWidget* parent)
    : QDialog(parent), codBarras_(std::move(codBarras)) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Foto do Produto"));
    localizar_ = new QLineEdit(this);
    localizar_->setObjectName(QStringLiteral("E_Localizar"));
    connect(localizar_, &QLineEdit::returnPressed, this, &TForm_FotoProduto::Localizar);
    codigo_ = new QLineEdit(this);
    codigo_->setObjectName(QStringLiteral("DBE_COD_BARRAS"));
    codigo_->setReadOnly(true);
    descricao_ = new QLineEdit(this);
    descricao_->setObjectName(QStringLiteral("DBE_DESCRICAO"));
    descricao_->setReadOnly(true);
    connect(codigo_, &QLineEdit::returnPressed, descricao_, [this] { descricao_->setFocus(); });
    obs_ = new QPlainTextEdit(this);
    obs_->setObjectName(QStringLiteral("DBM_OBS1"));
    obs_->setReadOnly(true);
    obs_->setMaximumHeight(70);
    abas_ = new QTabWidget(this);
    // There is one tab per photo column: fotos_[i] shows column FOTO(i+1), so index 0 shows FOTO1
    // and index 4 shows FOTO5.
    for (int i = 0; i < 5; ++i) {
        fotos_[i] = new QLabel(abas_);
        fotos_[i]->setAlignment(Qt::AlignCenter);
        // This minimum size is also the box that carregar scales each loaded image into.
        fotos_[i]->setMinimumSize(320, 240);
        abas_->addTab(fotos_[i], QStringLiteral("Foto%1").arg(i + 1));
    }
    auto* pesquisa = new QPushButton(QStringLiteral("..."), this);
    pesquisa->setObjectName(QStringLiteral("SpPesquisaEstoque"));
    pesquisa->setAutoDefault(false);
    // Opens the quick product search with this dialog as its parent.
    connect(pesquisa, &QPushButton::clicked, this, [this] { abrirPesquisaRapida(this); });
    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    sair->setAutoDefault(false);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);

    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Localizar Codigo"), this), 0, 0);
    g->addWidget(localizar_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Codigo do Produto"), this), 1, 0);
    g->addWidget(codigo_, 1, 1);
    g->addWidget(pesquisa, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Descrição"), this), 2, 0);
    g->addWidget(descricao_, 2, 1, 1, 2);
    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addWidget(obs_);
    l->addWidget(abas_, 1);
    l->addWidget(sair, 0, Qt::AlignRight);
    abas_->setCurrentIndex(0);
    localizar_->setFocus();
}

TForm_FotoProduto::~TForm_FotoProduto() = default;

// A tab has a photo when its label holds a non-null pixmap. limpar empties every label before each
// load, so a null or undecodable column leaves the label empty.
bool TForm_FotoProduto::temFoto(int n) const { return !fotos_[n]->pixmap().isNull(); }

void TForm_FotoProduto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once per opening: a second activation would only ask the same server again (and repeat its messages).
    if (!iniciado_) {
        iniciado_ = true;
        Conectar();
    }
}

// Clears every widget that carregar fills, so a lookup that finds nothing or throws leaves nothing
// behind from the previous product.
void TForm_FotoProduto::limpar() {
    for (QLabel* f : fotos_) f->clear();
    codigo_->clear();
    descricao_->clear();
    obs_->clear();
}

bool TForm_FotoProduto::carregar(const QString& codigo) {
    // The code is bound to :param. An empty row means the procedure returned nothing, and the
    // widgets stay as limpar left them.
    const db::Row r = conexao_->conexao().queryRow(QStringLiteral("select * from  PROC_ESTOQUE_FOTO2(:param)"),
                                                   {{QStringLiteral("param"), codigo}});
    if (r.isEmpty()) return false;
    codigo_->setText(r.value(QStringLiteral("COD_BARRAS")).toString());
    descricao_->setText(r.value(QStringLiteral("DESCRICAO")).toString());
    obs_->setPlainText(r.value(QStringLiteral("OBS1")).toString());
    for (int i = 0; i < 5; ++i) {
        const db::Value v = r.value(QStringLiteral("FOTO%1").arg(i + 1));
        // A null photo column skips only its own tab; the other tabs are still filled.
        if (v.isNull()) continue;
        QImage img;
        // Only JPEG data is decoded; other formats fail loadFromData and the tab stays blank.
        // KeepAspectRatio fits the image inside 320x240: a 640x480 photo becomes 320x240, and a
        // 480x480 photo becomes 240x240.
        if (img.loadFromData(v.toBytes(), "JPEG"))
            fotos_[i]->setPixmap(QPixmap::fromImage(img).scaled(fotos_[i]->minimumSize(), Qt::KeepAspectRatio,
                                                                 Qt::SmoothTransformation));
    }
    return true;
}

void TForm_FotoProduto::Conectar() {
    // Each call makes a new connection object, and the unique_ptr destroys any earlier one.
    // showEvent calls this only once per opening.
    conexao_ = std::make_unique<db::ConexaoFilial>(QStringLiteral("CFT.Ini"), QStringLiteral("FBConnection3"));
    const auto r = conexao_->conectarFotos();
    // ForaDoAr gets its own message. Every other result except Conectado gets the generic message.
    // Both cases return before any lookup, and Localizar later checks conectado() before it
    // queries.
    if (r == db::ConexaoFilial::Resultado::ForaDoAr) {
        ui::messages().info(this, QStringLiteral("Servidor Indisponivel!"));
        return;
    }
    if (r != db::ConexaoFilial::Resultado::Conectado) {
        ui::messages().info(this, kErroConexao);
        return;
    }
    // A barcode made only of blanks counts as empty, and the dialog then waits for Localizar.
    // Otherwise the trimmed code is the one queried.
    if (codBarras_.trimmed().isEmpty()) return;
    limpar();
    ui::protegido(this, kErroConexao, [&] { carregar(codBarras_.trimmed()); });
}

void TForm_FotoProduto::Localizar() {
    limpar();
    // conexao_ stays null until the first showEvent, so a Localizar that arrives before the dialog
    // is shown stops here as well.
    if (!conexao_ || !conexao_->conectado()) {
        ui::messages().info(this, kErroConexao);
        return;
    }
    bool achou = false;
    // When protegido returns false the error has already been shown with kErroConexao, so no
    // second message follows. Unlike Conectar, the typed text is queried untrimmed, and achou is
    // false only when no row came back.
    if (!ui::protegido(this, kErroConexao, [&] { achou = carregar(localizar_->text()); })) return;
    if (!achou) ui::messages().info(this, QStringLiteral("Nenhum Arquivo encontrado!"));
}

}  // namespace orvia::products
