#pragma once
// The invoice layout editors: "Configura Nota" (goods-only form, table CONFIG) and "Configura Nota de Produtos e
// Serviços" (goods and services, CONFIG_SERV). A drawing of the form's boxes, each with its field number and the
// "L" and "C" edits of the row with the lowest CONF_CODIGO; the item-area lines below. "Inserir " appends a row,
// "Alterar" edits the shown one, "Salvar " writes it in one transaction.
#include "db/Connection.h"
#include "invoices/saida/ImpressaoNota.h"

#include <QDialog>
#include <QMap>
#include <optional>

class QLineEdit;
class QPushButton;

namespace orvia::notas {

class EditorLayoutNota : public QDialog {
    Q_OBJECT
public:
    void Inserir();
    void Alterar();
    void Salvar();

    // The edits by column name: "L12", "C12", "LINHA", "LINHA2", "MODE_IMPRE", "LINHA1" ... "LINHA4".
    QLineEdit* edit(const QString& coluna) const { return edits_.value(coluna); }
    QPushButton* botao(const QString& nome) const;
    // The key of the row shown (none when the table is empty or a new row is being entered).
    std::optional<int> codigoMostrado() const { return codigo_; }
    bool editando() const { return estado_ != Estado::Navegando; }

protected:
    EditorLayoutNota(db::Connection& conexao, ModeloNota modelo, QWidget* parent);
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Estado { Navegando, Inserindo, Editando };
    void montar();
    QStringList colunas() const;  // the columns the editor shows and writes, in table order
    void mostrarPrimeira();
    void habilitar();

    db::Connection& c_;
    ModeloNota modelo_;
    Estado estado_ = Estado::Navegando;
    std::optional<int> codigo_;
    std::optional<int> codigoNovo_;
    QMap<QString, QLineEdit*> edits_;
    QMap<QString, QPushButton*> botoes_;
};

class TForm_Conf_Nota : public EditorLayoutNota {
    Q_OBJECT
public:
    explicit TForm_Conf_Nota(db::Connection& conexao, QWidget* parent = nullptr);
};

class TForm_Conf_Nota2 : public EditorLayoutNota {
    Q_OBJECT
public:
    explicit TForm_Conf_Nota2(db::Connection& conexao, QWidget* parent = nullptr);
};

}  // namespace orvia::notas
