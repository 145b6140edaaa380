#pragma once
// The agenda: the logged-in user's contacts and appointments. A user sees and changes only his own rows;
// rows are changed and deleted by their key.
#include "db/Params.h"
#include "db/RecordSet.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPointer>

class QCalendarWidget;
class QComboBox;
class QDateEdit;
class QLabel;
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

// "dd/mm/yy" or "dd/mm/yyyy"; a two-digit year is 20yy. Invalid for anything else.
QDate dataAgenda(const QString& texto);

class TForm_Agenda : public QDialog {
    Q_OBJECT
public:
    TForm_Agenda(db::Connection& conexao, QWidget* parent = nullptr);
    ~TForm_Agenda() override;

    // Non-modal, one at a time; freed when closed.
    static TForm_Agenda* abrir(QWidget* parent);
    static TForm_Agenda* aberta();

    void Carregar();  // the user's own rows
    void Novo();
    void Alterar();
    bool Salvar();
    void Cancelar();
    void Excluir();
    void PesquisarNome();
    void PesquisarDatas();

    QLineEdit* campo(const QString& nome) const { return campos_.value(nome); }
    QComboBox* E_Estado() const { return estado_; }
    QPlainTextEdit* E_Obs() const { return obs_; }
    QLineEdit* Edit1() const { return pesquisa_; }
    QDateEdit* DataInicial() const { return dataI_; }
    QDateEdit* DataFinal() const { return dataF_; }
    QLabel* LbContagem() const { return contagem_; }
    QPushButton* botao(const QString& nome) const { return botoes_.value(nome); }
    db::RecordSet& dados() { return rs_; }
    QTabWidget* Abas() const { return abas_; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void estadoNavegacao(bool navegar);
    void paraTela();
    void daTela();
    void carregar(const QString& sql, const db::Params& p);
    void aposPesquisa();

    db::Connection& conexao_;
    db::RecordSet rs_;
    QString sqlAtual_;
    db::Params paramsAtuais_;
    QHash<QString, QLineEdit*> campos_;
    QList<QWidget*> ordem_;
    QComboBox* estado_ = nullptr;
    QPlainTextEdit* obs_ = nullptr;
    QLineEdit* pesquisa_ = nullptr;
    QDateEdit* dataI_ = nullptr;
    QDateEdit* dataF_ = nullptr;
    QCalendarWidget* calendario_ = nullptr;
    QLabel* contagem_ = nullptr;
    QTabWidget* abas_ = nullptr;
    QHash<QString, QPushButton*> botoes_;
    QTableView* grade1_ = nullptr;
    QTableView* grade2_ = nullptr;
    db::RecordSetModel* modelo1_ = nullptr;
    db::RecordSetModel* modelo2_ = nullptr;
};

}  // namespace orvia::messaging
