#include "orders/ExportaPlanilha.h"

#include "core/Clock.h"
#include "core/Paths.h"
#include "ui/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <xlsxwriter.h>

#include <algorithm>

namespace orvia::orders {

namespace {

AbridorArquivo& abridor() {
    static AbridorArquivo a;
    return a;
}

QString textoDe(const db::Value& v) { return v.isNull() ? QString() : v.toString(); }

// Writes the workbook to `caminho`; false with the library's reason.
bool escrever(const QString& caminho, const QList<ColunaPlanilha>& colunas, const QList<QList<db::Value>>& linhas,
              QString* erro) {
    const QByteArray nome = QFile::encodeName(caminho);
    lxw_workbook* wb = workbook_new(nome.constData());
    if (!wb) {
        *erro = QStringLiteral("não foi possível criar o arquivo");
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* f3 = workbook_add_format(wb);
    format_set_num_format(f3, "0.000");
    lxw_format* f2 = workbook_add_format(wb);
    format_set_num_format(f2, "0.00");
    QList<int> larguras;
    for (int c = 0; c < colunas.size(); ++c) {
        worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), colunas[c].titulo.toUtf8().constData(), nullptr);
        larguras << static_cast<int>(colunas[c].titulo.size());
    }
    for (int r = 0; r < linhas.size(); ++r) {
        const auto linha = static_cast<lxw_row_t>(r + 1);
        for (int c = 0; c < colunas.size() && c < linhas[r].size(); ++c) {
            const db::Value& v = linhas[r][c];
            const auto col = static_cast<lxw_col_t>(c);
            if (v.isNull()) continue;
            QString texto;
            if (colunas[c].formato == FormatoColuna::Texto) {
                texto = textoDe(v).trimmed();
                worksheet_write_string(ws, linha, col, texto.toUtf8().constData(), nullptr);
            } else {
                const int casas = colunas[c].formato == FormatoColuna::Numero3 ? 3 : 2;
                const Decimal d = v.toDecimal(casas);
                texto = d.toString();
                // The cell holds the exact decimal's digits; the sheet stores numbers in binary anyway.
                worksheet_write_number(ws, linha, col, texto.toDouble(), casas == 3 ? f3 : f2);
            }
            larguras[c] = std::max(larguras[c], static_cast<int>(texto.size()));
        }
    }
    for (int c = 0; c < colunas.size(); ++c)
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), larguras[c] + 2, nullptr);
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        *erro = QString::fromUtf8(lxw_strerror(e));
        return false;
    }
    return true;
}

}  // namespace

void definirAbridor(AbridorArquivo a) { abridor() = std::move(a); }

bool abrirArquivo(const QString& arquivo) {
    if (abridor()) return abridor()(arquivo);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

QString exportarPlanilha(QWidget* parent, const QString& comando, const QList<ColunaPlanilha>& colunas,
                         const QList<QList<db::Value>>& linhas) {
    const QString nome =
        comando + QLatin1Char(' ') + clock::now().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss")) + QStringLiteral(".xlsx");
    QString destino = paths::workFile(nome);
    // Two exports in one second get their own files.
    for (int n = 2; QFileInfo::exists(destino); ++n)
        destino = paths::workFile(QStringLiteral("%1 (%2).xlsx").arg(nome.chopped(5)).arg(n));
    // Written beside the final name and renamed at the end: a failure leaves no partial sheet.
    QString temporario;
    {
        QTemporaryFile t(QFileInfo(destino).absolutePath() + QStringLiteral("/.planilha-XXXXXX.xlsx"));
        if (t.open()) temporario = t.fileName();
    }
    QString erro;
    bool ok = !temporario.isEmpty() && escrever(temporario, colunas, linhas, &erro);
    if (ok && !QFile::rename(temporario, destino)) {
        ok = false;
        erro = QStringLiteral("não foi possível gravar %1").arg(destino);
    }
    if (!ok) {
        if (!temporario.isEmpty()) QFile::remove(temporario);
        ui::messages().error(parent, QStringLiteral("Erro ao gerar a planilha: %1").arg(erro.isEmpty() ? destino : erro));
        return {};
    }
    if (!abrirArquivo(destino))
        ui::messages().info(parent, QStringLiteral("Planilha gravada em %1").arg(QDir::toNativeSeparators(destino)));
    return destino;
}

}  // namespace orvia::orders
