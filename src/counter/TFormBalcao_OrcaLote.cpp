// The counter's batch entry: every hand-over of many items at once comes through here.
#include "counter/TFormBalcao_Orca.h"

#include "core/Formats.h"
#include "core/Paths.h"
#include "db/RecordSetJournal.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"

#include <QLineEdit>
#include <QTableView>

namespace orvia::counter {

// Builds a plan from the items, writes it into the list, then saves the list to the program's
// journal file. If the save fails, the saved rows and DAV number are put back. In Venda mode the
// price status and table come from the screen's state, whatever the caller passed. An empty item
// list returns a default result without touching anything.
ResultadoLote TFormBalcao_Orca::AdicionarLote(const QList<ItemLote>& itens, const BuscaProduto& busca,
                                              OpcoesLote opcoes) {
    ResultadoLote r;
    if (itens.isEmpty()) return r;
    if (opcoes.modo == ModoLote::Venda) {
        opcoes.statusPreco = estado_.Status_PRECO;
        opcoes.tabela = estado_.tabela;
    }
    PlanoLote plano;
    // If buscarLote fails inside ui::protegido, only erro is reported and the list is left
    // untouched.
    if (!ui::protegido(this, [&] { plano = buscarLote(itens, busca, opcoes); })) {
        r.erro = true;
        return r;
    }
    if (plano.cancelado()) {
        r.falha = plano.falha;
        r.deixadas = plano.deixadas;
        return r;
    }
    // When no item found a product, only the skipped items are returned, and no new purchase is
    // started.
    bool algum = false;
    for (const auto& p : plano.produtos) algum = algum || p.has_value();
    if (!algum) {
        r.deixadas = plano.deixadas;
        return r;
    }

    // The list as it was, should its file refuse the new one.
    QList<QList<db::Value>> antes;
    antes.reserve(lista_.recordCount());
    for (int i = 0; i < lista_.recordCount(); ++i) antes.append(lista_.rowValues(i));
    const QString numeroAntes = edit8_->text();

    // A new purchase is started only when the DAV number is zero. If the save then fails, the
    // edit's earlier number is restored.
    if (numeroDavZero()) SpNovacompra();
    r = aplicarLote(lista_, itens, plano, opcoes);
    // The target total is cleared before re-pricing so it cannot steer the new lines. The price
    // status then returns to kPrecoVista and the wholesale status is cleared for the next entry.
    estado_.VAL_ATUAL = Decimal(0, 2);
    Altera_Preco();
    estado_.Status_PRECO = kPrecoVista;
    estado_.Status_Atacado.clear();

    const QString arquivo = paths::programFile(kArquivoInstantaneo);
    // The journal is rebuilt only when none exists or its base path differs from the program file,
    // so repeated batches reuse one journal.
    if (!instantaneo_ || instantaneo_->basePath() != arquivo)
        instantaneo_ = std::make_unique<db::RecordSetJournal>(lista_, arquivo);
    QString erro;
    if (!instantaneo_->save(&erro)) {
        lista_.setRows(antes);
        edit8_->setText(numeroAntes);
        Altera_Preco();
        ui::messages().error(this, QStringLiteral("Erro ao gravar a lista de compras: %1").arg(erro));
        r.aplicado = false;
        r.erro = true;
        return r;
    }
    grade_->scrollToBottom();
    edit1_->clear();
    eDesconto_->clear();
    edit1_->setFocus();
    mostrarF1F2(true);
    return r;
}

}  // namespace orvia::counter
