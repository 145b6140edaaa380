#include "PhraseDialog.h"

#include "ui/Session.h"
#include "ui/Fields.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvia::app {

TForm_Frase::TForm_Frase(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("TForm_Frase"));
    setWindowTitle(QStringLiteral("Frase de Segurança"));
    setModal(true);

    auto* rotulo = new QLabel(QStringLiteral("Entre com a Frase"), this);
    frase_ = new QLineEdit(this);
    frase_->setObjectName(QStringLiteral("E_Frase"));
    frase_->setEchoMode(QLineEdit::Password);
    // Phrases are stored in lower case; what is typed is turned into lower case as it is typed.
    ui::forcarMinusculas(frase_);
    confirma_ = new QPushButton(QStringLiteral("Confirma"), this);
    cancela_ = new QPushButton(QStringLiteral("Cancela"), this);
    confirma_->setAutoDefault(false);
    cancela_->setAutoDefault(false);
    connect(confirma_, &QPushButton::clicked, this, &TForm_Frase::Confirma);
    connect(cancela_, &QPushButton::clicked, this, &TForm_Frase::Cancela);
    connect(frase_, &QLineEdit::returnPressed, this, &TForm_Frase::Confirma);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(confirma_);
    botoes->addWidget(cancela_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rotulo);
    layout->addWidget(frase_);
    layout->addLayout(botoes);
    frase_->setFocus();
}

void TForm_Frase::Confirma() {
    session_.FRASE_CERTA = frase_->text().toLower();
    accept();
}

void TForm_Frase::Cancela() {
    session_.FRASE_CERTA.clear();
    session_.Pass_word = QStringLiteral("S");
    reject();
}

void TForm_Frase::keyPressEvent(QKeyEvent* event) {
    // Esc leaves the dialog as "Cancela" does: a user who walks away is never counted towards the block.
    if (event->key() == Qt::Key_Escape) {
        Cancela();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace orvia::app
