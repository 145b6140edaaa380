#pragma once
// "Tipo de Conta Receber": the receivable account types. A pick (double click or a character key in the grid)
// hands the code and description to the open duplicata screen.
#include "db/RecordSet.h"

#include <QDialog>
#include <QMap>

class QLineEdit;
class QPushButton;

namespace orvia::db {
class Connection;
}
namespace orvia::services {
class Grade;
}

namespace orvia::recebiveis {

class TForm_Plano_R : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Plano_R(db::Connection& conexao, QWidget* parent = nullptr);

    static void abrir(QWidget* parent, const QString& erroAoAbrir);

    void Inserir();
    void Alterar();
    void Cancelar();
    void Salvar();
    void PesquisarCodigo();     // Enter in "Codigo F3"
    void PesquisarDescricao();  // Enter in "Descrição F4:"
    void Escolher();

    QLineEdit* campo(const QString& rotulo) const { return campos_.value(rotulo); }
    QPushButton* botao(const QString& texto) const { return botoes_.value(texto); }
    services::Grade* DBGrid1() const { return grade_; }
    const db::RecordSet& Planos() const { return rs_; }
    bool editando() const { return editando_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void habilita();
    void carregar();
    void mostra(int linha);

    db::Connection& c_;
    db::RecordSet rs_;
    QMap<QString, QLineEdit*> campos_;
    QMap<QString, QPushButton*> botoes_;
    services::Grade* grade_;
    bool editando_ = false;
    bool inserindo_ = false;
    QString chaveOriginal_;
};

}  // namespace orvia::recebiveis
