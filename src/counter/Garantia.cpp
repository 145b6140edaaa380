// The counter's warranty commands: "Garantia", "Laudo" and its panel, and the serial numbers of goods sold with a
// warranty. Storing is in GarantiaGravacao.cpp, the printed report in GarantiaImpressao.cpp.
#include "counter/Garantia.h"

#include "core/Paths.h"
#include "counter/ListaDav.h"
#include "counter/PainelLaudo.h"
#include "counter/TFormBalcao_Orca.h"
#include "counter/TForm_SerieGarantia.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/RecordSet.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/ScreenHost.h"

#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace orvia::counter {

namespace {

// The message is reused by Garantia and Laudo, which focus the name field with it, so both
// commands show the same text for a missing customer name.
const QString kMsgNomeCliente = QStringLiteral("Entre com o Nome do Cliente! ");
const QString kMsgCpfInvalido = QStringLiteral("CPF/CNPJ do cliente Inválido!");
const QString kMsgSemLista = QStringLiteral("Nenhuma lista de Compras para Finalizar pedido!");
const QString kMsgCancelado = QStringLiteral("Pedido Cancelado! ");

db::Connection& conexao() { return db::TDM::instance().conexao(); }

// Keeps only the digit characters, so masks and separators play no part in comparing documents,
// e.g. "12.345.678/0001-90" becomes "12345678000190".
QString digitos(const QString& s) {
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

// Two documents match only when their digits are equal and there is at least one digit, so two
// empty or digit-free fields never count as the same store.
bool mesmoDocumento(const QString& a, const QString& b) {
    const QString d = digitos(a);
    return !d.isEmpty() && d == digitos(b);
}

// Finds the customer's document among the chain's documents, comparing digits only, so a document
// typed with or without its mask is found either way.
bool naLista(const QStringList& documentos, const QString& cpfCnpj) {
    for (const QString& x : documentos)
        if (mesmoDocumento(x, cpfCnpj)) return true;
    return false;
}

// ---- the counter ------------------------------------------------------------------------------------------------

QString vendedorCasa(const TFormBalcao_Orca& t) { return t.contaCasa().vendedor.trimmed(); }

// Compares the trimmed user field with the trimmed house salesperson, so blanks typed around the
// name do not block Garantia, Laudo or ConfirmaLaudo.
bool eVendedorCasa(const TFormBalcao_Orca& t) { return t.E_USUARIO()->text().trimmed() == vendedorCasa(t); }

// Shows the message and only then moves focus to `foco`, so the cursor lands on the field the
// message is about; with no field the focus stays where it was.
void aviso(TFormBalcao_Orca& t, const QString& texto, QWidget* foco = nullptr) {
    ui::messages().info(&t, texto);
    if (foco) foco->setFocus();
}

// The customer must be one of the chain's own stores, and not this one.
bool clienteDoGrupo(TFormBalcao_Orca& t) {
    // The two refusals come in this order: a document equal to this store's CNPJ is refused before
    // the chain's list is consulted, so the same-store message wins even when this store is on the
    // list.
    const QString cpf = t.E_CPF_CNPJCli()->text().trimmed();
    if (mesmoDocumento(cpf, lojaAtual().cnpj)) {
        aviso(t, kMsgMesmaLoja);
        return false;
    }
    if (!naLista(t.contaCasa().documentos, cpf)) {
        aviso(t, kMsgForaDoGrupo);
        return false;
    }
    return true;
}

// What follows every stored order: the commands go, the order is queued or printed, the release request learns its
// order, and the counter is cleared for the next customer.
QString impressoraPedido(const EstadoBalcao& e) {
    // The order's printer is the network printer only when IMP_PED_LX300 is "1"; any other value
    // gives an empty printer name.
    return e.IMP_PED_LX300 == QLatin1String("1") ? e.IMP_REDE_LX300 : QString();
}

PainelLaudo* painel(TFormBalcao_Orca& t) {
    // The panel's confirm button runs ConfirmaLaudo inside ui::protegido on this same screen,
    // whose address the callback keeps.
    return PainelLaudo::de(t, [tela = &t] { ui::protegido(tela, [tela] { ConfirmaLaudo(*tela); }); });
}

}  // namespace

// ---- checks -----------------------------------------------------------------------------------------------------

std::optional<FalhaLaudo> validarLaudo(const DadosLaudo& d) {
    // Masked date fields hold their separators when nothing is typed, so they are removed before
    // the emptiness test, e.g. "  /  /    " becomes empty and the date counts as missing.
    auto semSeparadores = [](QString s) {
        for (QChar c : {u'-', u'.', u',', u'/'}) s.remove(c);
        return s.trimmed();
    };
    if (semSeparadores(d.dataGarantia).isEmpty())
        return FalhaLaudo{QStringLiteral("Entre com a data da Garantia! "), QStringLiteral("E_L_data_garantia")};
    if (semSeparadores(d.dataFabricacao).isEmpty())
        return FalhaLaudo{QStringLiteral("Entre com a data de Fabricação !"), QStringLiteral("E_L_Data_fabricacao")};
    // The table's order decides which message is shown when several fields are blank: the first
    // blank one in this order wins. The panel's CNPJ, e-mail and observations are not required
    // here.
    const std::pair<const QString*, FalhaLaudo> obrigatorios[] = {
        {&d.lote, {QStringLiteral("Entre com o Nº Lote! "), QStringLiteral("E_L_LOTE")}},
        {&d.numeroFabrica, {QStringLiteral("Entre com o Nº Fabricação! "), QStringLiteral("E_L_NUM_FABRICA")}},
        {&d.nome, {QStringLiteral("Entre com o Nome do Cliente! "), QStringLiteral("E_L_NOME")}},
        {&d.telefone, {QStringLiteral("Entre com o Telefone do Cliente! "), QStringLiteral("E_L_TELEFONE")}},
        {&d.lojaVendeu, {QStringLiteral("Entre com nome da Loja que Vendeu! "), QStringLiteral("E_L_LOJAVENDEU")}},
        {&d.vendedorVendeu,
         {QStringLiteral("Entre com nome do vendedor  que Vendeu! "), QStringLiteral("E_L_VENDEDORVENDEU")}},
    };
    for (const auto& [valor, falha] : obrigatorios)
        if (valor->trimmed().isEmpty()) return falha;
    return std::nullopt;
}

// ---- the counter ------------------------------------------------------------------------------------------------

bool Garantia(TFormBalcao_Orca& t) {
    EstadoBalcao& e = t.estado();
    if (t.E_Nome()->text().trimmed().isEmpty()) {
        aviso(t, kMsgNomeCliente, t.E_Nome());
        return false;
    }
    if (!eVendedorCasa(t)) {
        aviso(t, kMsgGarantiaNaoAutorizada, t.E_USUARIO());
        return false;
    }
    // A CPF/CNPJ field holding exactly "121" after trimming is refused before anything is looked
    // up or stored.
    if (t.E_CPF_CNPJCli()->text().trimmed() == QLatin1String("121")) {
        aviso(t, kMsgCpfInvalido, t.E_CPF_CNPJCli());
        return false;
    }
    // The requisition's payment text is in place while the customer is looked up, and it becomes
    // the warranty's only after the order is confirmed.
    e.Tipo_Pag = textoFormaPagamento(FormaPagamento::Requisicao);
    t.Consulta_CPF_CNPJ();
    // The chain's own stores skip the credit limit, so a warranty checks only the customer's block.
    if (!clienteDoGrupo(t)) return false;
    // Each of these two block codes forces CB_BLOQUEIO to "S" with its own reason text, whatever
    // CB_BLOQUEIO held before.
    if (e.bloqueioCliente == QLatin1String("2")) {
        e.CB_BLOQUEIO = QStringLiteral("S");
        e.motivoLiberacao = QStringLiteral("Requisição Vencida");
        t.Liberar(e.motivoLiberacao);
    }
    if (e.bloqueioCliente == QLatin1String("5")) {
        e.CB_BLOQUEIO = QStringLiteral("S");
        e.motivoLiberacao = QStringLiteral("Liberado so compra no Dinheiro/Cartão");
    }
    if (e.CB_BLOQUEIO == QLatin1String("S")) t.Liberar(e.motivoLiberacao);
    // Read again after Liberar, so the order goes on only when the release attempt has left
    // CB_BLOQUEIO other than "S".
    if (e.CB_BLOQUEIO == QLatin1String("S")) return false;
    if (t.lista().isEmpty()) {
        aviso(t, kMsgSemLista, t.Edit1());
        return false;
    }
    t.PainelPagamento()->show();
    t.Altera_Preco();
    // A cancelled dialog gives nullopt, which becomes an empty text and is then refused by the
    // length check below.
    const QString obs = ui::messages()
                            .input(&t, QStringLiteral("Observação de Garantia!!!"),
                                   QStringLiteral("Entre com a Observação sobre a Garantia!"), QString())
                            .value_or(QString())
                            .trimmed();
    // The length is counted after trimming, so padding with blanks does not reach the 10-character
    // minimum.
    if (obs.size() < 10) {
        aviso(t, kMsgObsCurta);
        return false;
    }
    if (!ui::messages().question(&t, QStringLiteral("Confirma o Pedido com pagamentoRequisição?"))) {
        aviso(t, kMsgCancelado);
        return false;
    }
    // PG takes the warranty code only after confirmation, and Altera_Preco runs again with it set,
    // before the order's data are gathered from the screen.
    t.Filial();
    e.PG = codigoPagamento(FormaPagamento::Garantia);
    t.Altera_Preco();
    e.Tipo_Pag = textoFormaPagamento(FormaPagamento::Garantia);
    DadosDav dav = t.dadosDav();
    dav.obsGarantia = obs;
    dav.liberacaoCredito = e.CODIGO_CREDITO;
    dav.liberacaoDesconto = t.liberacaoDescontoPedido();
    QString numero;
    // Only database errors are caught; gravarGarantia has already rolled back, so the counter
    // keeps its list and customer and the save can be tried again.
    try {
        numero = gravarGarantia(conexao(), dav, t.lista());
    } catch (const db::DbError&) {
        ui::messages().error(&t, kMsgErroPedido);
        return false;
    }
    // The credit release is cleared only after a successful save, so a failed save keeps it for
    // the next attempt.
    e.CODIGO_CREDITO.clear();
    t.concluirGravacao(numero, QStringLiteral("PEDIDO"));
    return true;
}

void Laudo(TFormBalcao_Orca& t) {
    if (t.E_CPF_CNPJCli()->text().trimmed() == QLatin1String("121")) {
        aviso(t, kMsgCpfInvalido, t.E_CPF_CNPJCli());
        return;
    }
    if (t.E_Nome()->text().trimmed().isEmpty()) {
        aviso(t, kMsgNomeCliente, t.E_Nome());
        return;
    }
    if (!eVendedorCasa(t)) {
        aviso(t, kMsgLaudoNaoAutorizado, t.E_USUARIO());
        return;
    }
    // One item at most per report; an empty list passes here and is refused when the panel is
    // confirmed.
    if (t.lista().recordCount() >= 2) {
        aviso(t, kMsgLaudoUmItem);
        return;
    }
    PainelLaudo* p = painel(t);
    p->show();
    // The panel opens with the cursor on its CNPJ field.
    p->focar(QStringLiteral("E_L_CNPJ"));
}

bool ConfirmaLaudo(TFormBalcao_Orca& t) {
    EstadoBalcao& e = t.estado();
    PainelLaudo* p = painel(t);
    const DadosLaudo dados = p->dados();
    // The panel's fields are checked first, and the focus goes to the failing field looked up by
    // the objectName that validarLaudo returns.
    if (const auto falha = validarLaudo(dados)) {
        aviso(t, falha->mensagem, p->campo(falha->campo));
        return false;
    }
    if (!eVendedorCasa(t)) {
        aviso(t, kMsgLaudoNaoAutorizado);
        return false;
    }
    if (t.E_CPF_CNPJCli()->text().trimmed() == QLatin1String("121")) {
        aviso(t, kMsgCpfInvalido);
        return false;
    }
    e.Tipo_Pag = textoFormaPagamento(FormaPagamento::Laudo);
    t.Consulta_CPF_CNPJ();
    if (!clienteDoGrupo(t)) return false;
    // Goods coming back for a report are not a sale: no credit or block applies.
    e.CB_BLOQUEIO = QStringLiteral("N");
    if (t.lista().isEmpty()) {
        aviso(t, kMsgSemLista, t.Edit1());
        return false;
    }
    t.PainelPagamento()->show();
    t.Altera_Preco();
    if (!ui::messages().question(&t, QStringLiteral("Confirma o Pedido com pagamentoLaudo?"))) {
        aviso(t, kMsgCancelado);
        return false;
    }
    t.Filial();
    e.PG = codigoPagamento(FormaPagamento::Laudo);
    t.Altera_Preco();
    e.Tipo_Pag = textoFormaPagamento(FormaPagamento::Laudo);
    DadosDav dav = t.dadosDav();
    dav.liberacaoCredito = e.CODIGO_CREDITO;
    dav.liberacaoDesconto = t.liberacaoDescontoPedido();
    QString numero;
    try {
        numero = gravarLaudo(conexao(), dav, t.lista(), dados);
    } catch (const db::DbError&) {
        ui::messages().error(&t, kMsgErroPedido);
        return false;
    }
    e.CODIGO_CREDITO.clear();
    // The order number is shown and the payment panels are hidden before printing, so they are
    // already gone when the print fails.
    t.Edit8()->setText(numero);
    t.SpOrcamento()->hide();
    t.SpPedido()->hide();
    t.PainelPagamento()->hide();
    // Stored: a report that cannot be printed is reported as such and never as a failed save.
    try {
        imprimirLaudo(conexao(), numero, e.PG, impressoraPedido(e), &t);
    } catch (const std::exception& x) {
        ui::messages().error(&t, QStringLiteral("Pedido %1 gravado, mas não foi impresso: %2")
                                     .arg(numero, QString::fromUtf8(x.what())));
    }
    // Clearing runs whether or not the print succeeded: the panel closes, the counter and the
    // panel's fields are emptied, and the program file named by kArquivoInstantaneo is deleted.
    p->hide();
    t.Limpar();
    p->limpar();
    QFile::remove(paths::programFile(kArquivoInstantaneo));
    return true;
}

void LancarSerie(TFormBalcao_Orca& t) {
    try {
        if (eVendedorCasa(t)) return;
        db::RecordSet& lista = t.lista();
        const QModelIndex i = t.DBGrid1()->currentIndex();
        // Takes the grid's current row and falls back to the record set's current row when the
        // grid has no valid index; out-of-range rows end the command.
        const int linha = i.isValid() ? i.row() : lista.currentRow();
        if (linha < 0 || linha >= lista.recordCount()) return;
        // Only lines whose trimmed ARTIGO is "1" take a serial list.
        if (lista.value(linha, campo::ARTIGO).toString().trimmed() != QLatin1String("1")) return;
        // A second serial dialog is not opened while one is already on screen.
        if (ui::ScreenHost::instance().isOpen(TForm_SerieGarantia::nomeTela())) return;
        // The row's id is taken before the modal dialog because the list can change while the
        // dialog is open; the row is found again by id afterwards.
        const quint64 id = lista.rowId(linha);
        const auto serie = TForm_SerieGarantia::pedir(lista.value(linha, campo::CodBarras).toString(),
                                                      lista.value(linha, campo::Descricao).toString(),
                                                      lista.value(linha, campo::SERIE_GNF).toString(), &t);
        const int r = lista.rowOfId(id);
        // Nothing is written when the dialog is cancelled (nullopt) or when the row is no longer
        // in the list (rowOfId gives a negative row).
        if (serie && r >= 0) lista.setValue(r, campo::SERIE_GNF, *serie);
    } catch (...) {
        // A serial list that cannot be typed now is typed when the order asks for it.
    }
}

}  // namespace orvia::counter
