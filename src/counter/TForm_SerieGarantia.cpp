/*
 * Modal dialog that collects a warranty item's serial numbers. The code and description are shown
 * read-only, and the serials are typed into a multi-line edit. Confirma, from the button or F1,
 * requires more than two characters after trimming, keeps at most kLimite of them and accepts.
 * While flag_ is "0", Escape and the window's close are ignored. pedir opens the dialog through
 * the screen host and returns the text only when it was accepted.
 */
#include "counter/TForm_SerieGarantia.h"

#include "counter/Garantia.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace orvia::counter {

namespace {
// Maximum number of serial-text characters kept.
constexpr int kLimite = 2000;  // what the item keeps
}

TForm_SerieGarantia::TForm_SerieGarantia(const QString& codigo, const QString& descricao, const QString& serieAtual,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Numero de Série  para Garantia"));
    auto* raiz = new QVBoxLayout(this);
    auto* eCodigo = new QLineEdit(codigo, this);
    eCodigo->setObjectName(QStringLiteral("E_Codigo"));
    auto* eDescricao = new QLineEdit(descricao, this);
    eDescricao->setObjectName(QStringLiteral("E_Descricao"));
    for (QLineEdit* e : {eCodigo, eDescricao}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        raiz->addWidget(e);
    }
    raiz->addWidget(
        new QLabel(QStringLiteral("Digite todos os numeros de série deste item para emissão da NF de garantia"), this));
    serieEdit_ = new QPlainTextEdit(serieAtual, this);
    serieEdit_->setObjectName(QStringLiteral("Memo_Serie"));
    // Tab leaves the edit instead of inserting a tab character.
    serieEdit_->setTabChangesFocus(true);
    raiz->addWidget(serieEdit_, 1);
    confirma_ = new QPushButton(QStringLiteral("Confirma F1"), this);
    confirma_->setObjectName(QStringLiteral("SpConfirma"));
    // With no auto-default button, Enter in the edit adds a line instead of confirming.
    confirma_->setAutoDefault(false);
    raiz->addWidget(confirma_);
    connect(confirma_, &QPushButton::clicked, this, &TForm_SerieGarantia::Confirma);
    resize(520, 320);
}

void TForm_SerieGarantia::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog is centred on its screen only once shown, when its size is final, and focus goes
    // to the serial edit.
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    serieEdit_->setFocus();
}

void TForm_SerieGarantia::Confirma() {
    // The flag is set before the length check, so even a refused confirmation lets Escape and
    // close work afterwards.
    flag_ = QStringLiteral("1");
    const QString texto = serieEdit_->toPlainText().trimmed();
    // For example, "12" after trimming has size 2 and is refused, while "123" is accepted.
    if (texto.size() <= 2) {
        ui::messages().info(this, kMsgSerieVazia);
        return;
    }
    serie_ = texto.left(kLimite);
    accept();
}

void TForm_SerieGarantia::keyPressEvent(QKeyEvent* event) {
    // Only a plain F1 confirms; F1 with any modifier goes to the default handling.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        Confirma();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm_SerieGarantia::reject() {
    if (flag_ == QLatin1String("0")) return;
    QDialog::reject();
}

void TForm_SerieGarantia::closeEvent(QCloseEvent* event) {
    if (flag_ == QLatin1String("0")) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Returns nullopt unless the dialog ended Accepted. The callback reads serie() from the closed
// dialog.
std::optional<QString> TForm_SerieGarantia::pedir(const QString& codigo, const QString& descricao,
                                                  const QString& serieAtual, QWidget* parent) {
    std::optional<QString> r;
    ui::ScreenHost::instance().open(
        nomeTela(), [&] { return new TForm_SerieGarantia(codigo, descricao, serieAtual, parent); }, {},
        [&r](QDialog* d) {
            auto* s = static_cast<TForm_SerieGarantia*>(d);
            if (s->result() == QDialog::Accepted) r = s->serie();
        });
    return r;
}

}  // namespace orvia::counter
