/*
 * Builds the group box of report fields, lays them out in a grid, and supports Enter moving from
 * field to field, reading, clearing and focusing. A screen gets only one panel through de, which
 * looks for it by object name among the screen's direct children and otherwise creates it hidden.
 * What is typed is gathered by dados() into a DadosLaudo. The confirm button runs the callback
 * given at creation, and limpar empties every field.
 */
#include "counter/PainelLaudo.h"

#include "counter/TFormBalcao_Orca.h"
#include "ui/Fields.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orvia::counter {

namespace {
// Day and month may be left short; the year is four digits.
const QString kMascaraData = QStringLiteral("00/00/9999;_");
}

PainelLaudo::PainelLaudo(std::function<void()> confirmar, QWidget* parent)
    : QGroupBox(QStringLiteral("Informações para Laudo"), parent) {
    // existente looks the panel up by this name, so changing one without the other would make de
    // create a second panel.
    setObjectName(nome());
    auto* g = new QGridLayout(this);
    // Widths are those the technical-report record stores.
    cnpj_ = linha(QStringLiteral("E_L_CNPJ"), 18);
    nome_ = linha(QStringLiteral("E_L_NOME"), 100);
    telefone_ = linha(QStringLiteral("E_L_TELEFONE"), 15);
    lojaVendeu_ = linha(QStringLiteral("E_L_LOJAVENDEU"), 20);
    vendedorVendeu_ = linha(QStringLiteral("E_L_VENDEDORVENDEU"), 20);
    // A width of 0 sets no maximum length; the two date fields are bounded by their input mask
    // instead.
    dataGarantia_ = linha(QStringLiteral("E_L_data_garantia"), 0);
    dataFabricacao_ = linha(QStringLiteral("E_L_Data_fabricacao"), 0);
    email_ = linha(QStringLiteral("E_L_EMAIL"), 100);
    lote_ = linha(QStringLiteral("E_L_LOTE"), 100);
    numFabrica_ = linha(QStringLiteral("E_L_NUM_FABRICA"), 100);
    for (QLineEdit* e : {nome_, lojaVendeu_, vendedorVendeu_}) ui::forcarMaiusculas(e);
    for (QLineEdit* e : {dataGarantia_, dataFabricacao_}) e->setInputMask(kMascaraData);
    obs_ = new QPlainTextEdit(this);
    obs_->setObjectName(QStringLiteral("Memo_OBS"));
    // Tab leaves the memo instead of being typed into it. The memo gets no event filter, so Enter
    // there inserts a line break and ends the Enter walk.
    obs_->setTabChangesFocus(true);

    const std::pair<QString, QWidget*> campos[] = {
        {QStringLiteral("CPF/CNPJ do Cliente"), cnpj_},      {QStringLiteral("Nome do Cliente"), nome_},
        {QStringLiteral("Telefone"), telefone_},             {QStringLiteral("Nome da Loja Vendeu"), lojaVendeu_},
        {QStringLiteral("Nome Responsavel"), vendedorVendeu_}, {QStringLiteral("Data Garantia"), dataGarantia_},
        {QStringLiteral("Data Fabricação"), dataFabricacao_}, {QStringLiteral("Email"), email_},
        {QStringLiteral("Nº Lote"), lote_},                  {QStringLiteral("Nº Fabrica"), numFabrica_},
    };
    // Fields fill five columns, each label on the row above its field: items 0–4 take label row 0
    // and field row 1, items 5–9 take rows 2 and 3, which leaves rows 4–5 for the notes and row 6
    // for the buttons. For example, item 7 (Email) has its label at (2,2) and its field at (3,2).
    int i = 0;
    for (const auto& [rotulo, w] : campos) {
        g->addWidget(new QLabel(rotulo, this), (i / 5) * 2, i % 5);
        g->addWidget(w, (i / 5) * 2 + 1, i % 5);
        // ordem_ follows the table, so Enter moves along the grid left to right, then down to the
        // next row.
        ordem_ << w;
        ++i;
    }
    ordem_ << obs_;
    g->addWidget(new QLabel(QStringLiteral("Observações"), this), 4, 0);
    g->addWidget(obs_, 5, 0, 1, 5);
    confirma_ = new QPushButton(QStringLiteral("Confirma Laudo"), this);
    confirma_->setObjectName(QStringLiteral("SpConfirmaLaudo"));
    fechar_ = new QPushButton(QStringLiteral("Fechar"), this);
    fechar_->setObjectName(QStringLiteral("SpFecharLaudo"));
    // Because the buttons are not auto-default, Enter in a field cannot press "Confirma Laudo".
    // Because they take no focus, the Enter walk never lands on a button.
    for (QPushButton* b : {confirma_, fechar_}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    g->addWidget(confirma_, 6, 3);
    g->addWidget(fechar_, 6, 4);
    // An empty callback makes the button do nothing.
    connect(confirma_, &QPushButton::clicked, this, [confirmar = std::move(confirmar)] {
        if (confirmar) confirmar();
    });
    // Closing only hides: what was typed stays for the next opening.
    connect(fechar_, &QPushButton::clicked, this, &QWidget::hide);
}

QLineEdit* PainelLaudo::linha(const QString& nome, int largura) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nome);
    if (largura > 0) e->setMaxLength(largura);
    // The panel sees every line edit's keys, and eventFilter turns Enter into a move to the next
    // widget.
    e->installEventFilter(this);
    return e;
}

PainelLaudo* PainelLaudo::existente(const TFormBalcao_Orca& tela) {
    return tela.findChild<PainelLaudo*>(nome(), Qt::FindDirectChildrenOnly);
}

PainelLaudo* PainelLaudo::de(TFormBalcao_Orca& tela, std::function<void()> confirmar) {
    // When the panel already exists, the confirmar passed here is dropped and the first call's
    // callback stays.
    if (PainelLaudo* p = existente(tela)) return p;
    auto* p = new PainelLaudo(std::move(confirmar), &tela);
    p->hide();
    // Only a box layout receives the panel. Under any other layout the panel stays a child with no
    // place in it.
    if (auto* caixa = qobject_cast<QBoxLayout*>(tela.layout())) caixa->addWidget(p);
    return p;
}

DadosLaudo PainelLaudo::dados() const {
    DadosLaudo d;
    d.cnpj = cnpj_->text();
    d.nome = nome_->text();
    d.telefone = telefone_->text();
    d.lojaVendeu = lojaVendeu_->text();
    d.vendedorVendeu = vendedorVendeu_->text();
    d.dataGarantia = dataGarantia_->text();
    d.dataFabricacao = dataFabricacao_->text();
    d.email = email_->text();
    d.lote = lote_->text();
    d.numeroFabrica = numFabrica_->text();
    d.observacoes = obs_->toPlainText();
    return d;
}

void PainelLaudo::limpar() {
    // The memo is not a QLineEdit, so the cast skips it; that is why it is cleared separately
    // below.
    for (QWidget* w : ordem_)
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    obs_->clear();
}

// This is a linear search over ordem_. The buttons are not in ordem_, so their names return
// nullptr.
QWidget* PainelLaudo::campo(const QString& nome) const {
    for (QWidget* w : ordem_)
        if (w->objectName() == nome) return w;
    return nullptr;
}

void PainelLaudo::focar(const QString& nome) {
    // An unknown name does nothing.
    if (QWidget* w = campo(nome)) w->setFocus();
}

bool PainelLaudo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // indexOf gives -1 for a widget not in ordem_, and the test below excludes it.
        const int i = static_cast<int>(ordem_.indexOf(qobject_cast<QWidget*>(watched)));
        // The last line edit (Nº Fabrica, index 9) sends focus to the memo at index 10. Returning
        // true consumes the Enter, so the field itself never sees it.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && i >= 0 && i + 1 < ordem_.size()) {
            ordem_[i + 1]->setFocus();
            return true;
        }
    }
    // Other keys and other events get the default handling.
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace orvia::counter
