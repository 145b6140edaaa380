/*
 * Implements the internal messaging screens. TForm_Intranet has a compose tab plus read-only grids
 * of received and sent messages, and TForm_Mensagens lists messages handed to it and can open a
 * reply. All grids go through ligarGrade, which binds a RecordSet to a read-only model and shows
 * the MENSAGEM column of the current row in a text box. The compose widgets stay hidden until
 * Novo. Enviar then validates, saves through gravarMensagem with the session user and store, and
 * hides them again. Received and sent lists are queried only when their tab is picked.
 */
#include "messaging/TForm_Intranet.h"

#include "core/Clock.h"
#include "db/DataModule.h"
#include "db/RecordSetModel.h"
#include "messaging/Mensagens.h"
#include "services/Pesquisas.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"

#include <QColorDialog>
#include <QDateEdit>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orvia::messaging {

namespace {

// Columns shown in every grid, in this order. MENSAGEM is not shown but is read by the selection
// handler in ligarGrade.
const QStringList kColunas = {QStringLiteral("DATA"), QStringLiteral("HORA_MENSAGEM"), QStringLiteral("USUARIO"),
                              QStringLiteral("PARA"), QStringLiteral("TITULO"), QStringLiteral("LOJA"),
                              QStringLiteral("STATUS")};

// Key filter that turns letters typed into a QLineEdit into capitals as they are typed.
class Maiusculas : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const QString t = k->text();
            // Passes a key unchanged when it has no text, is already upper case (for example
            // digits or "A"), or is a Control combination, so shortcuts such as Ctrl+C keep
            // working. Typing "a" becomes "A".
            if (!t.isEmpty() && t != t.toUpper() && !(k->modifiers() & Qt::ControlModifier)) {
                QKeyEvent maiuscula(QEvent::KeyPress, k->key(), k->modifiers(), t.toUpper(), k->isAutoRepeat(),
                                    k->count());
                // Delivers the rewritten event straight to the line edit's event(), which does not
                // pass through this filter again. The cast relies on the filter being installed
                // only on QLineEdit boxes.
                static_cast<QLineEdit*>(o)->event(&maiuscula);
                return true;
            }
        }
        return false;
    }
};

// Shared grid look: no row numbers, whole-row single selection, no editing, and the last column
// stretched.
QTableView* novaGrade(QWidget* parent) {
    auto* g = new QTableView(parent);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The model is owned by dono. The lambda keeps the raw rs pointer, so the record set must live as
// long as the grade.
db::RecordSetModel* ligarGrade(QTableView* grade, db::RecordSet* rs, QPlainTextEdit* texto, QObject* dono) {
    auto* m = new db::RecordSetModel(rs, dono);
    m->setColumns(kColunas);
    m->setHeaderTitle(QStringLiteral("USUARIO"), QStringLiteral("De"));
    m->setHeaderTitle(QStringLiteral("HORA_MENSAGEM"), QStringLiteral("Hora"));
    m->setReadOnly(true);
    grade->setModel(m);
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, texto,
                     [rs, texto](const QModelIndex& atual) {
                         // When there is no current row, the index is invalid and the text box is
                         // emptied.
                         texto->setPlainText(atual.isValid() ? rs->value(atual.row(), QStringLiteral("MENSAGEM")).toString()
                                                             : QString());
                     });
    return m;
}

}  // namespace

// Opens with nothing being written.
TForm_Intranet::TForm_Intranet(db::Connection& conexao, QWidget* parent) : QDialog(parent), conexao_(conexao) {
    montar();
}

// Opens already composing a reply to resposta.
TForm_Intranet::TForm_Intranet(db::Connection& conexao, const Resposta& resposta, QWidget* parent)
    : QDialog(parent), conexao_(conexao), resposta_(resposta) {
    montar();
}

void TForm_Intranet::montar() {
    setObjectName(QStringLiteral("TForm_Intranet"));
    setWindowTitle(QStringLiteral("Intranet"));
    abas_ = new QTabWidget(this);

    // "Enviar Mensagem"
    auto* enviar = new QWidget(abas_);
    para_ = new QLineEdit(enviar);
    para_->setObjectName(QStringLiteral("E_Para"));
    // Recipient is limited to 20 characters and the subject to 200.
    para_->setMaxLength(20);
    assunto_ = new QLineEdit(enviar);
    assunto_->setObjectName(QStringLiteral("E_Assunto"));
    assunto_->setMaxLength(200);
    // One filter object, owned by the dialog, serves both boxes.
    auto* maiusculas = new Maiusculas(this);
    para_->installEventFilter(maiusculas);
    assunto_->installEventFilter(maiusculas);
    texto_ = new QPlainTextEdit(enviar);
    texto_->setObjectName(QStringLiteral("Memo"));
    data_ = new QDateEdit(enviar);
    data_->setObjectName(QStringLiteral("E_Data"));
    data_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    data_->setCalendarPopup(true);
    novo_ = new QPushButton(QStringLiteral("Novo F1"), enviar);
    novo_->setObjectName(QStringLiteral("SpNovo"));
    enviar_ = new QPushButton(QStringLiteral("F2"), enviar);
    enviar_->setObjectName(QStringLiteral("SpEnviar"));
    todos_ = new QPushButton(QStringLiteral("Enviar a Todos"), enviar);
    todos_->setObjectName(QStringLiteral("SpTodos"));
    pesquisa_ = new QPushButton(QStringLiteral("..."), enviar);
    pesquisa_->setObjectName(QStringLiteral("SpPesquisa"));
    pesquisa_->setToolTip(QStringLiteral("Pesquisa destinatário"));
    auto* fonte = new QPushButton(QStringLiteral("Fonte"), enviar);
    auto* cor = new QPushButton(QStringLiteral("Cor"), enviar);
    auto* lbPara = new QLabel(QStringLiteral("Para"), enviar);
    auto* lbAssunto = new QLabel(QStringLiteral("Assunto"), enviar);
    auto* lbData = new QLabel(QStringLiteral("Data Mensagem"), enviar);
    escrita_ = {lbPara, para_, pesquisa_, lbAssunto, assunto_, texto_, lbData, data_, fonte, cor};
    auto* g = new QGridLayout(enviar);
    g->addWidget(lbPara, 0, 0);
    g->addWidget(para_, 0, 1);
    g->addWidget(pesquisa_, 0, 2);
    g->addWidget(lbAssunto, 1, 0);
    g->addWidget(assunto_, 1, 1, 1, 2);
    g->addWidget(lbData, 2, 0);
    g->addWidget(data_, 2, 1);
    g->addWidget(texto_, 3, 0, 1, 3);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {novo_, enviar_, todos_, fonte, cor}) {
        // Buttons take no focus, so the F-keys and typing always reach the boxes.
        b->setFocusPolicy(Qt::NoFocus);
        botoes->addWidget(b);
    }
    g->addLayout(botoes, 4, 0, 1, 3);
    abas_->addTab(enviar, QStringLiteral("Enviar Mensagem"));

    // "Mensagens Recebidas" and "Mensagens Enviadas"
    auto* recebidas = new QWidget(abas_);
    gradeRecebidas_ = novaGrade(recebidas);
    gradeRecebidas_->setObjectName(QStringLiteral("GradeRecebidas"));
    textoRecebida_ = new QPlainTextEdit(recebidas);
    textoRecebida_->setReadOnly(true);
    auto* fonteR = new QPushButton(QStringLiteral("Font"), recebidas);
    auto* corR = new QPushButton(QStringLiteral("Cor"), recebidas);
    auto* lr = new QVBoxLayout(recebidas);
    lr->addWidget(gradeRecebidas_, 1);
    lr->addWidget(textoRecebida_, 1);
    auto* br = new QHBoxLayout;
    br->addWidget(fonteR);
    br->addWidget(corR);
    br->addStretch();
    lr->addLayout(br);
    abas_->addTab(recebidas, QStringLiteral("Mensagens Recebidas"));
    auto* enviadas = new QWidget(abas_);
    gradeEnviadas_ = novaGrade(enviadas);
    gradeEnviadas_->setObjectName(QStringLiteral("GradeEnviadas"));
    textoEnviada_ = new QPlainTextEdit(enviadas);
    textoEnviada_->setReadOnly(true);
    auto* le = new QVBoxLayout(enviadas);
    le->addWidget(gradeEnviadas_, 1);
    le->addWidget(textoEnviada_, 1);
    abas_->addTab(enviadas, QStringLiteral("Mensagens Enviadas"));
    // Bound to member record sets, so the pointers kept by ligarGrade stay valid for the dialog's
    // lifetime.
    modeloRecebidas_ = ligarGrade(gradeRecebidas_, &recebidas_, textoRecebida_, this);
    modeloEnviadas_ = ligarGrade(gradeEnviadas_, &enviadas_, textoEnviada_, this);

    sair_ = new QPushButton(QStringLiteral("Sair F3"), this);
    sair_->setObjectName(QStringLiteral("SpSair"));
    sair_->setFocusPolicy(Qt::NoFocus);
    auto* l = new QVBoxLayout(this);
    l->addWidget(abas_, 1);
    l->addWidget(sair_, 0, Qt::AlignRight);

    connect(novo_, &QPushButton::clicked, this, &TForm_Intranet::Novo);
    connect(enviar_, &QPushButton::clicked, this, [this] { Enviar(); });
    connect(todos_, &QPushButton::clicked, this, &TForm_Intranet::EnviarATodos);
    connect(pesquisa_, &QPushButton::clicked, this, &TForm_Intranet::PesquisarDestinatario);
    connect(sair_, &QPushButton::clicked, this, &TForm_Intranet::Sair);
    // Enter in the subject box jumps to the message text.
    connect(assunto_, &QLineEdit::returnPressed, texto_, [this] { texto_->setFocus(); });
    // Cancelling the font dialog leaves the current font unchanged.
    auto escolherFonte = [this](QPlainTextEdit* alvo) {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, alvo->font(), this);
        if (ok) alvo->setFont(f);
    };
    auto escolherCor = [this](QPlainTextEdit* alvo) {
        const QColor c = QColorDialog::getColor(alvo->palette().color(QPalette::Text), this);
        // An invalid color means the dialog was cancelled.
        if (!c.isValid()) return;
        QPalette p = alvo->palette();
        p.setColor(QPalette::Text, c);
        alvo->setPalette(p);
    };
    connect(fonte, &QPushButton::clicked, this, [=, this] { escolherFonte(texto_); });
    connect(cor, &QPushButton::clicked, this, [=, this] { escolherCor(texto_); });
    connect(fonteR, &QPushButton::clicked, this, [=, this] { escolherFonte(textoRecebida_); });
    connect(corR, &QPushButton::clicked, this, [=, this] { escolherCor(textoRecebida_); });
    // Indexes 1 and 2 are the received and sent tabs, in the order added. Each visit re-runs the
    // query, while tab 0 loads nothing.
    connect(abas_, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 1) ui::protegido(this, [this] { CarregarRecebidas(); });
        if (i == 2) ui::protegido(this, [this] { CarregarEnviadas(); });
    });
    // Enter in a box moves on or does what that box does; it never clicks a button.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    // Showing (done here so the screen is ready before it shows).
    sair_->setEnabled(!ui::ScreenHost::instance().isOpen(QStringLiteral("TForm_Mensagens")));
    // Starts in read mode: compose widgets hidden, send buttons off, date set to today. Sair,
    // disabled above while the Mensagens screen is open, is enabled again only by Enviar.
    mostrarEscrita(false);
    enviar_->setEnabled(false);
    todos_->setEnabled(false);
    data_->setDate(clock::today());
    abas_->setCurrentIndex(0);
    // Novo clears the boxes first, then the recipient is filled with the sender in capitals and
    // the subject with "RESPOSTA". status_ is carried into the saved reply.
    if (resposta_) {
        Novo();
        para_->setText(resposta_->para.trimmed().toUpper());
        assunto_->setText(QStringLiteral("RESPOSTA"));
        status_ = resposta_->status;
    }
    resize(720, 520);
}

// Each F-key acts only when its button is enabled, and is then not passed on. Other keys get the
// default dialog handling.
void TForm_Intranet::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F1: if (novo_->isEnabled()) Novo(); return;
    case Qt::Key_F2: if (enviar_->isEnabled()) Enviar(); return;
    case Qt::Key_F3: if (sair_->isEnabled()) Sair(); return;
    default: QDialog::keyPressEvent(e);
    }
}

// For a reply, focus moves to the text on the first show, since Novo had put it on "Para".
void TForm_Intranet::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!mostrado_) {
        mostrado_ = true;
        if (resposta_) texto_->setFocus();
    }
}

// True from Novo until a saved Enviar, while the compose widgets are shown and Novo is disabled.
bool TForm_Intranet::escrevendo() const { return texto_->isVisibleTo(this) && !novo_->isEnabled(); }

void TForm_Intranet::mostrarEscrita(bool visivel) {
    for (QWidget* w : escrita_) w->setVisible(visivel);
}

// Opens an empty compose form and turns on both send buttons. It always returns to tab 0 so focus
// can land on "Para".
void TForm_Intranet::Novo() {
    mostrarEscrita(true);
    para_->clear();
    assunto_->clear();
    texto_->clear();
    novo_->setEnabled(false);
    enviar_->setEnabled(true);
    todos_->setEnabled(true);
    abas_->setCurrentIndex(0);
    para_->setFocus();
}

// Only fills the recipient with the kParaTodos marker; the message is still sent with Enviar.
void TForm_Intranet::EnviarATodos() { para_->setText(QString::fromLatin1(kParaTodos)); }

void TForm_Intranet::PesquisarDestinatario() {
    // The pick fills "Para" only: the sender stays the logged-in user.
    const auto v = services::pesquisarVendedor(services::Solicitante::Mensagens,
                                               QStringLiteral("Erro ao tentar exibir Pesquisa Funcionarios!!"), this);
    // A cancelled search or a blank user name leaves "Para" as it was.
    if (v && !v->USUARIO.trimmed().isEmpty()) para_->setText(v->USUARIO.trimmed().toUpper());
}

// Switches to the compose tab before focusing, so focus lands on a visible box.
void TForm_Intranet::pararEm(QWidget* campo, const QString& texto) {
    ui::messages().info(this, texto);
    abas_->setCurrentIndex(0);
    campo->setFocus();
}

// Recipient, subject and text must each be non-blank, checked in that order. The first empty one
// stops the send and gets the focus.
bool TForm_Intranet::Enviar() {
    if (para_->text().trimmed().isEmpty()) {
        pararEm(para_, QStringLiteral("Entre com o destinatário da mensagem!!"));
        return false;
    }
    if (assunto_->text().trimmed().isEmpty()) {
        pararEm(assunto_, QStringLiteral("Entre com o Assunto!!"));
        return false;
    }
    if (texto_->toPlainText().trimmed().isEmpty()) {
        pararEm(texto_, QStringLiteral("Entre com a mensagem!!"));
        return false;
    }
    // Sair is enabled once the input is valid, even if saving then fails.
    sair_->setEnabled(true);
    const ui::Session& s = ui::Session::atual();
    // Subject and recipient are trimmed and uppercased, while the text is kept as typed. The date
    // comes from the date box, and the time is taken at the moment of saving.
    NovaMensagem m{texto_->toPlainText(), assunto_->text().trimmed().toUpper(), para_->text().trimmed().toUpper(),
                   status_, data_->date()};
    const bool ok = ui::protegido(this, QStringLiteral("Erro na Gravação."), [&] {
        gravarMensagem(conexao_, m, s.usuario, s.loja, clock::now().time());
    });
    if (!ok) return false;  // the typed message stays on screen
    mostrarEscrita(false);
    novo_->setEnabled(true);
    enviar_->setEnabled(false);
    todos_->setEnabled(false);
    // Cleared so that only the reply itself carries the status, not later messages.
    status_.clear();
    return true;
}

// Warns when a message is still being written, but closes in either case.
void TForm_Intranet::Sair() {
    if (escrevendo()) {
        ui::messages().info(this, QStringLiteral("Digite uma mensagem!!"));
        abas_->setCurrentIndex(0);
    }
    close();
}

void TForm_Intranet::CarregarRecebidas() {
    // Messages addressed to the session user, through the stored procedure with the user name as
    // its one parameter.
    conexao_.queryInto(recebidas_, QStringLiteral("select  *  from PROC_PESQ_MENSAGEM_TODAS(:PARAM)"),
                       {{QStringLiteral("PARAM"), ui::Session::atual().usuario}});
    // Selects the last row when there is one; an empty result leaves no selection.
    if (recebidas_.recordCount() > 0) gradeRecebidas_->selectRow(recebidas_.recordCount() - 1);
}

void TForm_Intranet::CarregarEnviadas() {
    conexao_.queryInto(enviadas_, QStringLiteral("select  *  from PROC_PESQ_MENSAGEM_ENVIADAS(:PARAM)"),
                       {{QStringLiteral("PARAM"), ui::Session::atual().usuario}});
    if (enviadas_.recordCount() > 0) gradeEnviadas_->selectRow(enviadas_.recordCount() - 1);
}

// Chooses the reply constructor when resposta has a value, otherwise the plain one.
void TForm_Intranet::abrir(QWidget* parent, const std::optional<Resposta>& resposta) {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_Intranet"),
        [&]() -> QDialog* {
            auto& c = db::TDM::instance().conexao();
            return resposta ? new TForm_Intranet(c, *resposta, parent) : new TForm_Intranet(c, parent);
        },
        QStringLiteral("Erro ao tentar exibir Intranet!!"));
}

// ---- "Mensagens" ----------------------------------------------------------------------------------

TForm_Mensagens::TForm_Mensagens(db::Connection& conexao, const db::RecordSet& mensagens, QWidget* parent)
    : QDialog(parent), conexao_(conexao), lista_(mensagens.fields()) {
    // Copies the given rows into lista_, which has the same fields. The STATUS change made by
    // Responder therefore touches only this copy, not the caller's record set.
    setObjectName(QStringLiteral("TForm_Mensagens"));
    setWindowTitle(QStringLiteral("Mensagens"));
    for (int r = 0; r < mensagens.recordCount(); ++r) lista_.appendRow(mensagens.rowValues(r));
    grade_ = novaGrade(this);
    grade_->setObjectName(QStringLiteral("GradeMensagens"));
    texto_ = new QPlainTextEdit(this);
    texto_->setReadOnly(true);
    modelo_ = ligarGrade(grade_, &lista_, texto_, this);
    auto* responder = new QPushButton(QStringLiteral("Responder F1"), this);
    responder->setObjectName(QStringLiteral("SpResponder"));
    auto* sair = new QPushButton(QStringLiteral("Sair F2"), this);
    sair->setObjectName(QStringLiteral("SpSair"));
    for (QPushButton* b : {responder, sair}) b->setFocusPolicy(Qt::NoFocus);
    auto* l = new QVBoxLayout(this);
    l->addWidget(grade_, 1);
    l->addWidget(texto_, 1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(responder);
    b->addWidget(sair);
    l->addLayout(b);
    connect(responder, &QPushButton::clicked, this, &TForm_Mensagens::Responder);
    connect(sair, &QPushButton::clicked, this, &QDialog::close);
    // Enter in a box moves on or does what that box does; it never clicks a button.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    // The first message is selected at opening, so its text is shown at once.
    if (lista_.recordCount() > 0) grade_->selectRow(0);
    resize(640, 420);
}

// F1 and F2 work like the buttons, with no enabled check.
void TForm_Mensagens::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) Responder();
    else if (e->key() == Qt::Key_F2) close();
    else QDialog::keyPressEvent(e);
}

// Does nothing with no current row. baixarMensagem runs first, and if it fails the reply form is
// not opened. Otherwise the row is marked "L" locally, a reply goes to its sender, and the
// selection moves to the next row. With three rows, replying at row 0 selects row 1, while at the
// last row the selection stays.
void TForm_Mensagens::Responder() {
    const int linha = grade_->currentIndex().isValid() ? grade_->currentIndex().row() : -1;
    if (linha < 0) return;
    const int codigo = lista_.value(linha, QStringLiteral("CODIGO")).toInt();
    const QString remetente = lista_.value(linha, QStringLiteral("USUARIO")).toString().trimmed();
    if (!ui::protegido(this, QStringLiteral("Erro ao tentar enviar email!"), [&] { baixarMensagem(conexao_, codigo); }))
        return;
    lista_.setValue(linha, QStringLiteral("STATUS"), QStringLiteral("L"));
    TForm_Intranet::abrir(this, TForm_Intranet::Resposta{remetente, QStringLiteral("L")});
    if (linha + 1 < lista_.recordCount()) grade_->selectRow(linha + 1);
}

// The screen works on a copy of mensagens made in the constructor.
void TForm_Mensagens::abrir(QWidget* parent, const db::RecordSet& mensagens) {
    ui::ScreenHost::instance().open(
        QStringLiteral("TForm_Mensagens"),
        [&]() -> QDialog* { return new TForm_Mensagens(db::TDM::instance().conexao(), mensagens, parent); },
        QStringLiteral("Erro ao tentar exibir Mensagens!!"));
}

}  // namespace orvia::messaging
