#pragma once
// "Foto do Produto": up to five photos of a product, read from the photo database. It only reads.
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace orvia::db {
class ConexaoFilial;
}

namespace orvia::products {

class TForm_FotoProduto : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_FotoProduto"); }
    // `codBarras`: the product search's current product (empty when it is not open).
    explicit TForm_FotoProduto(QString codBarras, QWidget* parent = nullptr);
    ~TForm_FotoProduto() override;

    void Conectar();   // at the first showing (once per opening)
    void Localizar();  // Enter in "Localizar Codigo"

    QLineEdit* E_Localizar() const { return localizar_; }
    QLineEdit* DBE_COD_BARRAS() const { return codigo_; }
    QLineEdit* DBE_DESCRICAO() const { return descricao_; }
    QPlainTextEdit* DBM_OBS1() const { return obs_; }
    QTabWidget* Abas() const { return abas_; }
    QLabel* Foto(int n) const { return fotos_[n]; }  // 0 to 4
    bool temFoto(int n) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void limpar();
    bool carregar(const QString& codigo);  // false when no record came back

    QString codBarras_;
    std::unique_ptr<db::ConexaoFilial> conexao_;
    bool iniciado_ = false;
    QLineEdit *localizar_, *codigo_, *descricao_;
    QPlainTextEdit* obs_;
    QTabWidget* abas_;
    QLabel* fotos_[5] = {};
};

}  // namespace orvia::products
