#pragma once
// The intranet screen: writes a message to one user or to everybody, lists the messages received and sent.
// The sender is always the logged-in user, whatever the recipient search picked.
#include "db/RecordSet.h"

#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace orvia::db {
class Connection;
class RecordSetModel;
}  // namespace orvia::db

namespace orvia::messaging {

class TForm_Intranet : public QDialog {
    Q_OBJECT
public:
    struct Resposta {
        QString para;    // the sender of the message answered
        QString status;  // "L"
    };
    TForm_Intranet(db::Connection& conexao, QWidget* parent = nullptr);
    // Reply mode: starts a new message to `para`, subject "RESPOSTA".
    TForm_Intranet(db::Connection& conexao, const Resposta& resposta, QWidget* parent = nullptr);

    // Opens the screen through the screen host (one at a time).
    static void abrir(QWidget* parent, const std::optional<Resposta>& resposta = std::nullopt);

    void Novo();
    bool Enviar();
    void EnviarATodos();
    void PesquisarDestinatario();
    void Sair();
    void CarregarRecebidas();
    void CarregarEnviadas();

    QLineEdit* E_Para() const { return para_; }
    QLineEdit* E_Assunto() const { return assunto_; }
    QPlainTextEdit* Memo() const { return texto_; }
    QDateEdit* E_Data() const { return data_; }
    QPushButton* SpNovo() const { return novo_; }
    QPushButton* SpEnviar() const { return enviar_; }
    QPushButton* SpTodos() const { return todos_; }
    QPushButton* SpSair() const { return sair_; }
    QTabWidget* Abas() const { return abas_; }
    const db::RecordSet& Recebidas() const { return recebidas_; }
    const db::RecordSet& Enviadas() const { return enviadas_; }
    bool escrevendo() const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montar();
    void mostrarEscrita(bool visivel);
    void pararEm(QWidget* campo, const QString& texto);

    db::Connection& conexao_;
    std::optional<Resposta> resposta_;
    QString status_;
    bool mostrado_ = false;
    QTabWidget* abas_ = nullptr;
    QLineEdit* para_ = nullptr;
    QLineEdit* assunto_ = nullptr;
    QPlainTextEdit* texto_ = nullptr;
    QDateEdit* data_ = nullptr;
    QPushButton* novo_ = nullptr;
    QPushButton* enviar_ = nullptr;
    QPushButton* todos_ = nullptr;
    QPushButton* pesquisa_ = nullptr;
    QPushButton* sair_ = nullptr;
    QList<QWidget*> escrita_;
    db::RecordSet recebidas_;
    db::RecordSet enviadas_;
    QTableView* gradeRecebidas_ = nullptr;
    QTableView* gradeEnviadas_ = nullptr;
    QPlainTextEdit* textoRecebida_ = nullptr;
    QPlainTextEdit* textoEnviada_ = nullptr;
    db::RecordSetModel* modeloRecebidas_ = nullptr;
    db::RecordSetModel* modeloEnviadas_ = nullptr;
};

// "Mensagens": the unread messages of the day that popped up at login, one shown at a time, with a reply.
class TForm_Mensagens : public QDialog {
    Q_OBJECT
public:
    TForm_Mensagens(db::Connection& conexao, const db::RecordSet& mensagens, QWidget* parent = nullptr);
    static void abrir(QWidget* parent, const db::RecordSet& mensagens);

    void Responder();
    QTableView* Grade() const { return grade_; }
    QPlainTextEdit* Memo() const { return texto_; }
    const db::RecordSet& Lista() const { return lista_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostrarAtual();

    db::Connection& conexao_;
    db::RecordSet lista_;
    QTableView* grade_ = nullptr;
    QPlainTextEdit* texto_ = nullptr;
    db::RecordSetModel* modelo_ = nullptr;
};

}  // namespace orvia::messaging
