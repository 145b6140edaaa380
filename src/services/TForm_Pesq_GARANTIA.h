#pragma once
// "Pesquisa de Garantia": a warranty document of any store found by its number and turned into lines of the open
// invoice, with the invoice's number recorded on the document. Every warranty statement runs on the screen's own
// branch connection; the main connection only gives the store list.
#include "db/ConexaoFilial.h"
#include "db/RecordSet.h"
#include "services/Garantias.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvia::services {

class Grade;

class TForm_Pesq_GARANTIA : public QDialog {
    Q_OBJECT
public:
    static QString nomeTela() { return QStringLiteral("TForm_Pesq_GARANTIA"); }

    // `destino` is the open invoice screen (nullptr: none). On creation the branch connection opens on the local
    // store's database, as the main connection names it.
    TForm_Pesq_GARANTIA(db::Connection& principal, notas::DestinoNota* destino, QWidget* parent = nullptr);
    ~TForm_Pesq_GARANTIA() override;

    // Opens the screen once at a time for the invoice screen.
    static void abrir(notas::DestinoNota* destino, QWidget* parent);

    // Commands.
    void Conectar();        // "Conectar" with the store chosen in the store grid
    void Buscar();          // Enter in "Doc/Pedido"
    void LocalizaGarantia();
    void EscolherRecente(); // double click in the recent documents
    void GeraNotaFiscal();  // "    Gera Nota Fiscal     "

    db::ConexaoFilial& filial() { return filial_; }
    PesquisaGarantia& pesquisa() { return pesquisa_; }
    QLineEdit* E_Doc() const { return doc_; }
    QLabel* LbNome() const { return lbNome_; }
    QLabel* LbCnpjLoja() const { return lbCnpj_; }
    QLabel* LbNomeLoja() const { return lbNomeLoja_; }
    Grade* GradeLojas() const { return gradeLojas_; }
    Grade* GradeCabecalhos() const { return gradeCab_; }
    Grade* GradeItens() const { return gradeItens_; }
    Grade* GradeRecentes() const { return gradeRecentes_; }
    QPushButton* SpGeraNota() const { return gera_; }
    const db::RecordSet& lojas() const { return lojas_; }
    const db::RecordSet& recentes() const { return recentes_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostrarCabecalho(int linha);
    bool conectado();

    db::Connection& principal_;
    notas::DestinoNota* destino_;
    db::ConexaoFilial filial_;
    PesquisaGarantia pesquisa_;
    db::RecordSet lojas_, recentes_;
    QLineEdit* doc_ = nullptr;
    QLabel *lbNome_ = nullptr, *lbCnpj_ = nullptr, *lbNomeLoja_ = nullptr;
    Grade *gradeLojas_ = nullptr, *gradeCab_ = nullptr, *gradeItens_ = nullptr, *gradeRecentes_ = nullptr;
    QPushButton* gera_ = nullptr;
};

}  // namespace orvia::services
