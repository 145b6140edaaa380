#include "counter/Garantia.h"

#include "core/Clock.h"
#include "core/Formats.h"
#include "core/Paths.h"
#include "core/Rounding.h"
#include "core/Settings.h"
#include "counter/ListaDav.h"
#include "counter/PainelLaudo.h"
#include "counter/TFormBalcao_Orca.h"
#include "counter/TForm_SerieGarantia.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/RecordSet.h"
#include "print/DocumentoTexto.h"
#include "print/PageReport.h"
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

const QString kMsgNomeCliente = QStringLiteral("Entre com o Nome do Cliente! ");
const QString kMsgCpfInvalido = QStringLiteral("CPF/CNPJ do cliente Inválido!");
const QString kMsgSemLista = QStringLiteral("Nenhuma lista de Compras para Finalizar pedido!");
const QString kMsgCancelado = QStringLiteral("Pedido Cancelado! ");

db::Connection& conexao() { return db::TDM::instance().conexao(); }

void passo(const AntesDoPasso& antes, const QString& nome) {
    if (antes) antes(nome);
}

QString digitos(const QString& s) {
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

bool mesmoDocumento(const QString& a, const QString& b) {
    const QString d = digitos(a);
    return !d.isEmpty() && d == digitos(b);
}

bool naLista(const QStringList& documentos, const QString& cpfCnpj) {
    for (const QString& x : documentos)
        if (mesmoDocumento(x, cpfCnpj)) return true;
    return false;
}


QDate dataDoLaudo(const QString& texto) {
    const auto d = fmt::parseDate(texto);
    if (!d) throw db::DbError(QStringLiteral("Data inválida: %1").arg(texto.trimmed()));
    return *d;
}

// ---- printing ---------------------------------------------------------------------------------------------------

SaidaLaudo& saida() {
    static SaidaLaudo s;
    return s;
}

QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QString semBrancosFinais(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

// ---- the counter ------------------------------------------------------------------------------------------------

QString vendedorCasa(const TFormBalcao_Orca& t) { return t.contaCasa().vendedor.trimmed(); }

bool eVendedorCasa(const TFormBalcao_Orca& t) { return t.E_USUARIO()->text().trimmed() == vendedorCasa(t); }

void aviso(TFormBalcao_Orca& t, const QString& texto, QWidget* foco = nullptr) {
    ui::messages().info(&t, texto);
    if (foco) foco->setFocus();
}

// The customer must be one of the chain's own stores, and not this one.
bool clienteDoGrupo(TFormBalcao_Orca& t) {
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
    return e.IMP_PED_LX300 == QLatin1String("1") ? e.IMP_REDE_LX300 : QString();
}

PainelLaudo* painel(TFormBalcao_Orca& t) {
    return PainelLaudo::de(t, [tela = &t] { ui::protegido(tela, [tela] { ConfirmaLaudo(*tela); }); });
}

}  // namespace

// ---- checks -----------------------------------------------------------------------------------------------------

std::optional<FalhaLaudo> validarLaudo(const DadosLaudo& d) {
    auto semSeparadores = [](QString s) {
        for (QChar c : {u'-', u'.', u',', u'/'}) s.remove(c);
        return s.trimmed();
    };
    if (semSeparadores(d.dataGarantia).isEmpty())
        return FalhaLaudo{QStringLiteral("Entre com a data da Garantia! "), QStringLiteral("E_L_data_garantia")};
    if (semSeparadores(d.dataFabricacao).isEmpty())
        return FalhaLaudo{QStringLiteral("Entre com a data de Fabricação !"), QStringLiteral("E_L_Data_fabricacao")};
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

// ---- storing ----------------------------------------------------------------------------------------------------

QString gravarGarantia(db::Connection& c, const DadosDav& dav, const db::RecordSet& lista, const AntesDoPasso& antes) {
    // Stored as any order is, its goods going back on an internal requisition.
    Pagamento p;
    p.forma = FormaPagamento::Garantia;
    return gravarPedido(c, dav, lista, p, antes);
}

QString gravarLaudo(db::Connection& c, const DadosDav& dav, const db::RecordSet& lista, const DadosLaudo& laudo,
                    const AntesDoPasso& antes) {
    DadosDav cab = dav;
    cab.obsGarantia = laudo.observacoes.left(50);
    cab.statusPedido = QStringLiteral("F");  // a technical report is concluded as it is stored
    Pagamento p;
    p.forma = FormaPagamento::Laudo;
    p.aposItem = [&](db::Connection& conexao, const QString& numero, int r) {
        passo(antes, QStringLiteral("laudo %1").arg(r + 1));
        // Texts cut to the widths the procedure declares, as typed parameters would be.
        conexao.call(QStringLiteral("INSERE_TRANSF_LOJA_LAUDO"),
               {{QStringLiteral("CODIGO"), lista.value(r, campo::Codigo)},
                {QStringLiteral("CODBARRAS"), lista.value(r, campo::CodBarras).toString().left(128)},
                {QStringLiteral("COD_FABLICANTE"), lista.value(r, campo::COD_FABLICANTE).toString().left(100)},
                {QStringLiteral("DESCRICAO"), lista.value(r, campo::Descricao).toString().left(100)},
                {QStringLiteral("QUANTIDADE"), lista.value(r, campo::QUANTIDADE)},
                {QStringLiteral("PRECO"), lista.value(r, campo::PRECO)},
                {QStringLiteral("SOMA"), lista.value(r, campo::Soma)},
                {QStringLiteral("PEDIDO"), numero},
                {QStringLiteral("CPF_CNPJ"), dav.cpfCnpj.left(18)},
                {QStringLiteral("NOME"), dav.nome.left(100)},
                {QStringLiteral("USUARIO"), dav.vendedor.left(20)},
                {QStringLiteral("LOJA"), dav.loja.left(20)},
                {QStringLiteral("L_CNPJ"), laudo.cnpj.left(18)},
                {QStringLiteral("L_NOME"), laudo.nome.left(100)},
                {QStringLiteral("L_TELEFONE"), laudo.telefone.left(15)},
                {QStringLiteral("L_EMAIL"), laudo.email.left(100)},
                {QStringLiteral("L_LOJA_VENDEU"), laudo.lojaVendeu.left(20)},
                {QStringLiteral("L_OBS"), laudo.observacoes.left(300)},
                {QStringLiteral("L_VENDEDOR"), laudo.vendedorVendeu.left(20)},
                {QStringLiteral("L_DATA_GARANTIA"), dataDoLaudo(laudo.dataGarantia)},
                {QStringLiteral("L_DATA_FABRICACAO"), dataDoLaudo(laudo.dataFabricacao)},
                {QStringLiteral("L_LOTE"), laudo.lote.left(100)},
                {QStringLiteral("L_NUMERO_SERIE"), laudo.numeroFabrica.left(100)}});
    };
    return gravarPedido(c, cab, lista, p, antes);
}

DadosLoja lojaAtual() {
    const QMap<QString, QString> p = print::storeParameters();
    DadosLoja l;
    l.fantasia = p.value(QStringLiteral("01"));
    l.endereco = p.value(QStringLiteral("02"));
    l.bairro = p.value(QStringLiteral("03"));
    l.cidade = p.value(QStringLiteral("04"));
    l.cnpj = p.value(QStringLiteral("06"));
    l.telefone = p.value(QStringLiteral("09"));
    return l;
}

LaudoImpresso lerLaudo(db::Connection& c, const QString& numero, const QString& pagamento) {
    LaudoImpresso l;
    const QString num = numero.trimmed();
    // The credit release an order uses is spent by its own save; a technical report prints no credit.
    l.dav = lerDav(c, num, QStringLiteral("LAUDO"), pagamento, vendedorDaCasa());
    if (l.dav.vazio()) return l;
    l.dav.credito.reset();
    if (!l.dav.garantia.isEmpty()) {
        // A technical report carries no serial list: its message line is the DAV's note alone.
        const db::Row o = c.queryRow(QStringLiteral("select first 1 OBS_ORC from ORCAMENTO where NUM_ORCA = :N"),
                                     {{QStringLiteral("N"), num}});
        l.dav.mensagem = semBrancosFinais(o.value(QStringLiteral("OBS_ORC")).toString()) + u' ';
        l.dav.garantia.clear();
    }
    const db::Row r = c.queryRow(
        QStringLiteral("SELECT L_CNPJ,L_NOME,L_TELEFONE,L_EMAIL,L_LOJA_VENDEU,L_OBS,L_VENDEDOR,L_DATA_GARANTIA,"
                       "L_DATA_FABRICACAO,L_LOTE,L_NUMERO_SERIE FROM ITENS_TRANSF "
                       "where L_NOME <> ' ' and PEDIDO = :PEDIDO"),
        {{QStringLiteral("PEDIDO"), num}});
    if (r.isEmpty()) return l;
    auto t = [&r](const char* campo) { return semBrancosFinais(r.value(QString::fromLatin1(campo)).toString()); };
    l.cnpj = t("L_CNPJ");
    l.nome = t("L_NOME");
    l.telefone = t("L_TELEFONE");
    l.email = t("L_EMAIL");
    l.lojaVendeu = t("L_LOJA_VENDEU");
    l.obs = t("L_OBS");
    l.vendedor = t("L_VENDEDOR");
    l.lote = t("L_LOTE");
    l.numeroSerie = t("L_NUMERO_SERIE");
    l.dataGarantia = r.value(QStringLiteral("L_DATA_GARANTIA")).toDate();
    l.dataFabricacao = r.value(QStringLiteral("L_DATA_FABRICACAO")).toDate();
    return l;
}

void montarLaudo(print::DocumentoTexto& doc, const LaudoImpresso& l, const DadosLoja& loja, const QTime& agora) {
    constexpr int kPrimeiraLinhaItens = 21;
    constexpr int kLinhaItensSeguintes = 3;
    constexpr int kUltimaLinhaItens = 22;
    const QString mascaraValor = QStringLiteral("###,##0.00");
    const DavImpresso& dav = l.dav;

    print::ConfigPagina& cfg = doc.config();
    cfg.linhas = 33;
    cfg.colunas = 96;
    cfg.cpi = 12;
    cfg.semAcentos = true;

    const QString hifens(92, u'-');
    bool ultimaPagina = false;
    doc.aoNovaPagina = [&doc](int pagina) { doc.texto(29, 50, QStringLiteral("Pagina ") + QString::number(pagina)); };
    doc.antesNovaPagina = [&](int pagina) {
        doc.texto(28, 2, hifens);
        if (!ultimaPagina && pagina >= 1) {
            doc.texto(29, 2, QStringLiteral("Vendedor ") + dav.usuario.left(20));
            doc.texto(29, 40, dav.pagamento);
            doc.texto(29, 83, QStringLiteral("###,###.##"));
            return;
        }
        doc.texto(29, 66, QStringLiteral("Valor Total"));
        doc.texto(29, 40, dav.pagamento);
        doc.valor(29, 83, mascaraValor, valorImpresso(dav.total, 2));
        doc.texto(29, 2, QStringLiteral("Vendedor ") + dav.usuario.left(20));
        doc.texto(30, 2, dav.mensagem);
    };

    doc.abrir();
    doc.texto(2, 10, QStringLiteral("DOCUMENTO AUXILIAR DE LAUDO  ") + dav.numero + QString(5, u' ') + dav.validade);
    doc.texto(3, 10, QStringLiteral("Demonstrativo de Laudo Nao valido como Nota Fiscal"));
    doc.texto(4, 10, loja.fantasia + u' ' + QStringLiteral("CNPJ:") + loja.cnpj + u' ' + loja.endereco);
    doc.texto(5, 10, loja.bairro + u' ' + loja.cidade + u' ' + loja.telefone);
    doc.texto(6, 2, hifens);
    doc.texto(7, 2, QStringLiteral("NOME: ") + l.nome.left(70));
    doc.texto(8, 2, QStringLiteral("CPF/CNPJ: ") + l.cnpj + QStringLiteral("  Telefone: ") + l.telefone);
    doc.texto(9, 2, QStringLiteral("Loja Vendeu: ") + l.lojaVendeu.left(40));
    doc.texto(10, 2, QStringLiteral("Responsavel: ") + l.vendedor.left(30));
    doc.texto(11, 2, QStringLiteral("Data Garantia: ") + data(l.dataGarantia) + QStringLiteral(" - Data Fabricação ") +
                         data(l.dataFabricacao));
    doc.texto(12, 2, QStringLiteral("Lote: ") + l.lote);
    doc.texto(13, 2, QStringLiteral("Numero Fabrica: ") + l.numeroSerie.left(30));
    doc.texto(14, 2, QStringLiteral("Email: ") + l.email.left(60));
    doc.texto(15, 2, QStringLiteral("Observação: ") + l.obs.left(70));
    doc.texto(16, 2, u' ' + l.obs.mid(70, 70));
    doc.texto(18, 2, QStringLiteral("Data: ") + data(dav.data) + QStringLiteral("  Hora Imp ") +
                         agora.toString(QStringLiteral("HH:mm")));
    doc.texto(19, 2, hifens);
    doc.texto(20, 1, QStringLiteral("   Codigo    Descricao                                  UN        QTDE    Unit"
                                     "          Total"));

    escreverItens(doc, dav.itens, kPrimeiraLinhaItens, kUltimaLinhaItens, kLinhaItensSeguintes);
    ultimaPagina = true;
    doc.fechar();
    doc.aoNovaPagina = nullptr;
    doc.antesNovaPagina = nullptr;
}

void definirSaidaLaudo(SaidaLaudo s) { saida() = std::move(s); }

bool imprimirLaudo(db::Connection& c, const QString& numero, const QString& pagamento, const QString& impressora,
                   QWidget* parent) {
    const LaudoImpresso l = lerLaudo(c, numero, pagamento);
    if (l.dav.vazio()) {
        ui::messages().info(parent, kDavNaoEncontrado);
        return false;
    }
    print::DocumentoTexto doc;
    doc.config().impressora = impressora;
    montarLaudo(doc, l, lojaAtual(), clock::now().time());
    if (saida()) saida()(doc);
    return true;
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
    if (t.E_CPF_CNPJCli()->text().trimmed() == QLatin1String("121")) {
        aviso(t, kMsgCpfInvalido, t.E_CPF_CNPJCli());
        return false;
    }
    e.Tipo_Pag = textoFormaPagamento(FormaPagamento::Requisicao);
    t.Consulta_CPF_CNPJ();
    // The chain's own stores skip the credit limit, so a warranty checks only the customer's block.
    if (!clienteDoGrupo(t)) return false;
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
    if (e.CB_BLOQUEIO == QLatin1String("S")) return false;
    if (t.lista().isEmpty()) {
        aviso(t, kMsgSemLista, t.Edit1());
        return false;
    }
    t.PainelPagamento()->show();
    t.Altera_Preco();
    const QString obs = ui::messages()
                            .input(&t, QStringLiteral("Observação de Garantia!!!"),
                                   QStringLiteral("Entre com a Observação sobre a Garantia!"), QString())
                            .value_or(QString())
                            .trimmed();
    if (obs.size() < 10) {
        aviso(t, kMsgObsCurta);
        return false;
    }
    if (!ui::messages().question(&t, QStringLiteral("Confirma o Pedido com pagamentoRequisição?"))) {
        aviso(t, kMsgCancelado);
        return false;
    }
    t.Filial();
    e.PG = codigoPagamento(FormaPagamento::Garantia);
    t.Altera_Preco();
    e.Tipo_Pag = textoFormaPagamento(FormaPagamento::Garantia);
    DadosDav dav = t.dadosDav();
    dav.obsGarantia = obs;
    dav.liberacaoCredito = e.CODIGO_CREDITO;
    dav.liberacaoDesconto = t.liberacaoDescontoPedido();
    QString numero;
    try {
        numero = gravarGarantia(conexao(), dav, t.lista());
    } catch (const db::DbError&) {
        ui::messages().error(&t, kMsgErroPedido);
        return false;
    }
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
    if (t.lista().recordCount() >= 2) {
        aviso(t, kMsgLaudoUmItem);
        return;
    }
    PainelLaudo* p = painel(t);
    p->show();
    p->focar(QStringLiteral("E_L_CNPJ"));
}

bool ConfirmaLaudo(TFormBalcao_Orca& t) {
    EstadoBalcao& e = t.estado();
    PainelLaudo* p = painel(t);
    const DadosLaudo dados = p->dados();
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
        const int linha = i.isValid() ? i.row() : lista.currentRow();
        if (linha < 0 || linha >= lista.recordCount()) return;
        if (lista.value(linha, campo::ARTIGO).toString().trimmed() != QLatin1String("1")) return;
        if (ui::ScreenHost::instance().isOpen(TForm_SerieGarantia::nomeTela())) return;
        const quint64 id = lista.rowId(linha);
        const auto serie = TForm_SerieGarantia::pedir(lista.value(linha, campo::CodBarras).toString(),
                                                      lista.value(linha, campo::Descricao).toString(),
                                                      lista.value(linha, campo::SERIE_GNF).toString(), &t);
        const int r = lista.rowOfId(id);
        if (serie && r >= 0) lista.setValue(r, campo::SERIE_GNF, *serie);
    } catch (...) {
        // A serial list that cannot be typed now is typed when the order asks for it.
    }
}

void instalarGarantia() {
    auto& a = TFormBalcao_Orca::aberturas();
    a.garantia = [](TFormBalcao_Orca* t, FormaPagamento forma) {
        if (!t) return;
        if (forma == FormaPagamento::Garantia) Garantia(*t);
        else if (forma == FormaPagamento::Laudo) Laudo(*t);
    };
    a.serieGarantia = [](TFormBalcao_Orca* t, const QString& codigo, const QString& descricao) {
        return TForm_SerieGarantia::pedir(codigo, descricao, QString(), t).value_or(QString());
    };
}

}  // namespace orvia::counter
