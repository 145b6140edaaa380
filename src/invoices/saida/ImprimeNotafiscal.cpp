// "Imprime Notafiscal" of the invoice screen: the checks before printing, the chosen form model laid out in the
// text printer, the confirmation and the printed flag.
#include "core/Clock.h"
#include "invoices/saida/ImpressaoNota.h"
#include "invoices/saida/TForm_Notafiscal6.h"
#include "print/ImpressoraTexto.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace orvia::notas {

namespace {

const QString kConfirma = QStringLiteral("Confirma impressão desta Nota?");

// A status column counts as ticked only when its trimmed text is exactly "1"; null, empty or "2"
// all read as unticked.
bool marcado(const Registro& cab, const char* coluna) {
    return cab.value(QString::fromLatin1(coluna)).toString().trimmed() == QLatin1String("1");
}

}  // namespace

void TForm_Notafiscal6::ImprimeNotafiscal() {
    QLineEdit* campo5 = campos_[QStringLiteral("N_TEXTO5")];
    // Without tax text in N_TEXTO5, and with the no-tax box unticked, nothing is printed: the
    // screen moves to the additional-fields page and focuses that field.
    if (campo5->text().trimmed().isEmpty() && !caixas_[QStringLiteral("NAO_ADICIONAR_TRIBUTO")]->isChecked()) {
        ui::messages().info(this, QStringLiteral("Entre com os Tributos!!"));
        paginasNota_->setCurrentWidget(paginaAdicionais_);
        ui::messages().info(this, QStringLiteral("Em Campos Adicionais acionar Alterar e click em Tributos para adicionar!!!"));
        campo5->setFocus();
        return;
    }
    ui::protegido(this, [&] {
        mostrarParcelas();
        // mostrarParcelas runs first. A note with no code yet (0 or less) ends the print here
        // without any message.
        if (codNota() <= 0) return;
        // Information only: the note is printed again after each box.
        if (marcado(cab_, "N_IMPRESSA"))
            ui::messages().info(this, QStringLiteral("Esta nota ja foi impressa! Deseja imprimir novamente?"));
        if (marcado(cab_, "N_CANCELADA"))
            ui::messages().info(this, QStringLiteral("Esta nota ja foi Cancelada! Deseja imprimir novamente?"));
        if (marcado(cab_, "N_CKFATURA"))
            ui::messages().info(this, QStringLiteral("Esta nota ja foi Faturada! Deseja imprimir novamente?"));

        const ModeloNota modelo = modeloServicos_->isChecked() ? ModeloNota::ProdutosServicos : ModeloNota::Produtos;
        const LayoutNota layout = Config_NOTA(c_, modelo);
        if (!layout.encontrado) {
            // An empty layout table would put every box at line 0, column 0: nothing is printed.
            ui::messages().info(this, QStringLiteral("Formulário da nota não configurado! Configure o modelo em "
                                                     "\"Config\" antes de imprimir."));
            return;
        }
        // The print uses the screen's copies of header, items, services and instalments, not a
        // fresh read from the database.
        const NotaImpressa nota{cab_, itens_, servicos_, parcelas_};
        EscolhasImpressao escolhas;
        escolhas.cpp20 = caixas_[QStringLiteral("CPP20")]->isChecked();
        escolhas.cpp12 = caixas_[QStringLiteral("CPP12")]->isChecked();
        escolhas.entrada = caixas_[QStringLiteral("ENTRADA")]->isChecked();
        escolhas.digitado = caixas_[QStringLiteral("DIGITADO")]->isChecked();
        escolhas.SIMPLES_NACIONAL = g_->SIMPLES_NACIONAL;
        escolhas.agora = clock::now();

        print::ImpressoraTexto impressora;
        impressora.definirTitulo(QStringLiteral("Nota Fiscal %1").arg(cab_.value(QStringLiteral("N_NUM")).toInt()));
        // Whatever happens below (a failure while laying out, "No"), the document does not stay open.
        print::GuardaDocumento guarda(impressora.documento());
        // The two models run in different orders. Goods-only asks before concluir, so "No" leaves
        // the document for the guard to abort. Goods-and-services concludes first, and the answer
        // only decides the printed flag.
        if (modelo == ModeloNota::Produtos) {
            montarNotaProdutos(impressora.documento(), nota, layout, escolhas);
            if (!ui::messages().question(this, kConfirma)) return;
            confirmarImpressa();
            impressora.concluir(this);
        } else {
            montarNotaServicos(impressora.documento(), nota, layout, escolhas);
            impressora.concluir(this);
            if (ui::messages().question(this, kConfirma)) confirmarImpressa();
        }
    });
}

void TForm_Notafiscal6::confirmarImpressa() {
    const int cod = codNota();
    // The database flag is written first. The screen's header copy and box change only when
    // protegido reports success; otherwise both keep their old state.
    if (!ui::protegido(this, QStringLiteral("Erro na Confirmação !!."), [&] { marcarNotaImpressa(c_, cod); })) return;
    cab_[QStringLiteral("N_IMPRESSA")] = QStringLiteral("1");
    caixas_[QStringLiteral("N_IMPRESSA")]->setChecked(true);
}

}  // namespace orvia::notas
