#pragma once
// Warranty orders, technical reports ("Laudo") and the serial numbers of goods sold under warranty: goods sent back
// through one of the chain's own stores, issued only by the house salesperson.
#include "counter/GravacaoDav.h"
#include "counter/ImpressaoDav.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

class QWidget;

namespace orvia::db {
class Connection;
class RecordSet;
}  // namespace orvia::db
namespace orvia::print {
class DocumentoTexto;
}

namespace orvia::counter {

class TFormBalcao_Orca;

inline const QString kMsgGarantiaNaoAutorizada = QStringLiteral("Este Vendedor nao esta autorizado a Fazer Garantia!");
inline const QString kMsgLaudoNaoAutorizado = QStringLiteral("Este Vendedor nao esta autorizado a Fazer Laudo!");
inline const QString kMsgMesmaLoja = QStringLiteral("CPF/CNPJ não Pode ser da mesma Loja!");
inline const QString kMsgForaDoGrupo = QStringLiteral("CPF/CNPJ não  Pertence ao Grupo!");
inline const QString kMsgObsCurta = QStringLiteral("Observação minimo de 10 caracteres!");
inline const QString kMsgLaudoUmItem = QStringLiteral("Pedido contem mais de um Item! Somente 1 item por Laudo");
inline const QString kMsgErroPedido = QStringLiteral("Erro no Pedido! ");
inline const QString kMsgSerieVazia = QStringLiteral("Entre com numero de Série!");

// The end customer's data typed in the technical-report panel, as typed.
struct DadosLaudo {
    QString cnpj, nome, telefone, lojaVendeu, vendedorVendeu;
    QString dataGarantia, dataFabricacao;  // "dd/mm/yyyy" as the masked fields hold them
    QString email, lote, numeroFabrica, observacoes;
};

// The first "Confirma Laudo" field check that fails: its message and the objectName of the field to focus.
struct FalhaLaudo {
    QString mensagem;
    QString campo;
};
std::optional<FalhaLaudo> validarLaudo(const DadosLaudo& d);

// Stores a warranty order ("P" number, I_FORMA_PAG "Garantia", OBS_GARANTIA = dav.obsGarantia) with the receivables
// of an internal requisition, in one transaction; returns its number. Throws db::DbError after rolling back.
QString gravarGarantia(db::Connection& c, const DadosDav& dav, const db::RecordSet& lista,
                       const AntesDoPasso& antes = {});
// Stores a technical-report order (I_FORMA_PAG "Laudo", concluded at once) with one technical-report record per
// item, in one transaction; returns its number. An unreadable date fails the save. Throws db::DbError after
// rolling back.
QString gravarLaudo(db::Connection& c, const DadosDav& dav, const db::RecordSet& lista, const DadosLaudo& laudo,
                    const AntesDoPasso& antes = {});

// The printed technical report: the saved order's rows and the end customer's data stored with it.
struct LaudoImpresso {
    DavImpresso dav;
    QString cnpj, nome, telefone, email, lojaVendeu, obs, vendedor, lote, numeroSerie;
    QDate dataGarantia, dataFabricacao;
};
// Reads a saved DAV for its technical report; dav.vazio() when the DAV has no stored items.
LaudoImpresso lerLaudo(db::Connection& c, const QString& numero, const QString& pagamento);
// Lays the "DOCUMENTO AUXILIAR DE LAUDO" out on `doc` (33 x 96, 12 cpi, no accents) and closes it.
void montarLaudo(print::DocumentoTexto& doc, const LaudoImpresso& laudo, const DadosLoja& loja, const QTime& agora);
// The store's identity from the page reports' store parameters.
DadosLoja lojaAtual();

// Reads and lays out the technical report of `numero` and shows it in the preview, which prints it. False, after
// "Orçamento/Pré Venda não encontrado", when the DAV has no stored items.
bool imprimirLaudo(db::Connection& c, const QString& numero, const QString& pagamento, const QString& impressora,
                   QWidget* parent = nullptr);

// The counter's commands.
bool Garantia(TFormBalcao_Orca& tela);       // "Garantia.......................=>"
void Laudo(TFormBalcao_Orca& tela);          // "Laudo...........................=>": opens the panel
bool ConfirmaLaudo(TFormBalcao_Orca& tela);  // the panel's "Confirma Laudo"
void LancarSerie(TFormBalcao_Orca& tela);    // the serial-number button, with this hint:
inline const QString kDicaSerie = QStringLiteral("Lançamento  numero de serie para Garantia");

}  // namespace orvia::counter
