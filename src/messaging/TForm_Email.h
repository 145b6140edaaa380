#pragma once
// The e-mail composer and its mail-server settings ("Configuração SMTP"). "Enviar" really sends, through the
// server of the EMAIL row; the password there is encrypted and never shown.
#include "db/RecordSet.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace orvia::db {
class Connection;
}

namespace orvia::messaging {

class TForm_Email : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Email(db::Connection& conexao, QWidget* parent = nullptr);
    static void abrir(QWidget* parent);

    // The file dialog of "Anexar"; tests replace it. Empty = cancelled.
    static std::function<QString(QWidget*)>& escolherArquivo();
    // Bounded waits of a send, in milliseconds; tests shorten them.
    struct Esperas {
        int conexao = 10000;
        int total = 60000;
    };
    static Esperas& esperas();

    void Anexar();
    bool Enviar();
    void Configuracoes();
    void CarregarServidor();

    QLineEdit* E_Para() const { return para_; }
    QLineEdit* E_Assunto() const { return assunto_; }
    QListWidget* Anexos() const { return anexos_; }
    QPlainTextEdit* Memo() const { return texto_; }
    QPushButton* SpEnviar() const { return enviar_; }
    db::RecordSet& servidor() { return servidor_; }
    db::Connection& conexao() { return conexao_; }

    static QString textoInicial();

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Connection& conexao_;
    db::RecordSet servidor_;
    bool mostrado_ = false;
    QLineEdit* para_;
    QLineEdit* assunto_;
    QListWidget* anexos_;
    QPlainTextEdit* texto_;
    QPushButton* enviar_;
};

class TForm_ConfigSmtp : public QDialog {
    Q_OBJECT
public:
    explicit TForm_ConfigSmtp(TForm_Email& composer, QWidget* parent = nullptr);

    void Inserir();
    void Alterar();
    bool Salvar();

    QLineEdit* campo(const QString& nome) const;
    QLineEdit* E_Senha() const { return senha_; }
    QPushButton* SpInserir() const { return inserir_; }
    QPushButton* SpAlterar() const { return alterar_; }
    QPushButton* SpSalvar() const { return salvar_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void paraTela();
    TForm_Email& composer_;
    bool inserindo_ = false;
    QList<QLineEdit*> ordem_;
    QLineEdit* senha_;
    QPushButton* inserir_;
    QPushButton* alterar_;
    QPushButton* salvar_;
};

}  // namespace orvia::messaging
