/*
 * Turns database rows into a sheet, writes it to a new file named after the command and the
 * current time, and then opens it. When writing fails, it shows the error text, or the path when
 * the error is empty, and returns an empty string.
 */
#include "orders/ExportaPlanilha.h"

#include "core/Clock.h"
#include "ui/AbrirArquivo.h"
#include "ui/Messages.h"

namespace orvia::orders {

namespace {

// Quantity columns are read at three decimals, the other numeric ones at two.
constexpr int casasDe(sheets::Formato f) { return f == sheets::Formato::Quantidade ? 3 : 2; }

sheets::Valor valorDe(const db::Value& v, sheets::Formato f) {
    if (v.isNull()) return QString();
    if (f == sheets::Formato::Texto) return v.toString().trimmed();
    return v.toDecimal(casasDe(f));
}

}  // namespace

QString exportarPlanilha(QWidget* parent, const QString& comando, const QList<sheets::Coluna>& colunas,
                         const QList<QList<db::Value>>& linhas) {
    sheets::Planilha planilha;
    planilha.colunas = colunas;
    for (const QList<db::Value>& linha : linhas) {
        QList<sheets::Valor> valores;
        // Cells stop at the shorter of the row and the column list.
        for (int c = 0; c < colunas.size() && c < linha.size(); ++c) valores << valorDe(linha[c], colunas[c].formato);
        planilha.linhas << valores;
    }
    const QString destino = sheets::arquivoExportacao(comando, clock::now());
    QString erro;
    if (!sheets::gravarPlanilha(destino, planilha, &erro)) {
        ui::messages().error(parent, QStringLiteral("Erro ao gerar a planilha: %1").arg(erro.isEmpty() ? destino : erro));
        return {};
    }
    ui::abrirOuAvisar(parent, destino);
    return destino;
}

}  // namespace orvia::orders
