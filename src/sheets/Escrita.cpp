/*
 * Writes a Planilha to an .xlsx file through libxlsxwriter, and picks free names for export files.
 * gravarPlanilha builds the workbook in a temporary folder. It writes the headings, then the rows,
 * then the column widths it measured while writing, and stops writing at the first library error.
 * After closing the workbook it copies the finished bytes into place with writeFileAtomically;
 * textoDe and larguraTexto share one way of turning a value into text, so the measured widths
 * match what text cells show.
 */
#include "sheets/Escrita.h"

#include "core/AtomicFile.h"
#include "core/Formats.h"
#include "core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>

namespace orvia::sheets {

namespace {

// Indexed by Formato in declaration order (Texto, Quantidade, Dinheiro): decimals and number mask
// per format; Texto has neither because its numbers are written as text.
constexpr int kCasas[] = {0, 3, 2};
const char* const kMascaras[] = {nullptr, "0.000", "0.00"};

int casas(Formato f) { return kCasas[static_cast<int>(f)]; }

QString textoDe(const Valor& v, Formato f) {
    if (const QString* t = std::get_if<QString>(&v)) return *t;
    const Decimal& d = std::get<Decimal>(v);
    // A number in a text column uses its trimmed form at that form's own scale, never below 0,
    // while number columns always use their format's decimals.
    return f == Formato::Texto ? fmt::formatDecimal(d.trimmed(), std::max(d.trimmed().scale(), 0))
                               : fmt::formatDecimal(d, casas(f));
}

bool falha(QString* erro, const QString& motivo) {
    if (erro) *erro = motivo;
    return false;
}

// libxlsxwriter keeps its error codes as texts of its own.
QString motivo(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

}  // namespace

int larguraTexto(const Valor& v, Formato f) { return int(textoDe(v, f).size()); }

bool gravarPlanilha(const QString& arquivo, const Planilha& p, QString* erro) {
    // The library writes to a file name of its own choosing: a private folder, then the whole file is renamed into
    // place, so a reader never sees half a workbook and a failure leaves nothing.
    QTemporaryDir temp;
    if (!temp.isValid()) return falha(erro, temp.errorString());
    const QByteArray rascunho = QFile::encodeName(temp.filePath(QStringLiteral("planilha.xlsx")));

    lxw_workbook* wb = workbook_new(rascunho.constData());
    if (!wb) return falha(erro, QStringLiteral("não foi possível criar a planilha"));
    // A blank name falls back to Plan1, and every name is cut to 31 characters.
    const QByteArray nome = (p.nomeFolha.isEmpty() ? QStringLiteral("Plan1") : p.nomeFolha).left(31).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, nome.constData());
    lxw_format* formatos[3] = {nullptr, nullptr, nullptr};
    for (int i = 1; i < 3; ++i) {
        formatos[i] = workbook_add_format(wb);
        format_set_num_format(formatos[i], kMascaras[i]);
    }
    // A missing worksheet is reported as the library's memory error, and from then on nothing is
    // written.
    lxw_error e = ws ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;

    const int nCol = int(p.colunas.size());
    QList<int> larguras(nCol, 0);
    auto escreveTexto = [&](int linha, int col, const QString& t) {
        // An empty text leaves the cell blank instead of writing an empty string, and after the
        // first error every write is skipped.
        if (e != LXW_NO_ERROR || t.isEmpty()) return;
        e = worksheet_write_string(ws, lxw_row_t(linha - 1), lxw_col_t(col), t.toUtf8().constData(), nullptr);
    };
    if (p.linhaTitulos > 0)
        for (int c = 0; c < nCol; ++c) {
            escreveTexto(p.linhaTitulos, c, p.colunas[c].titulo);
            larguras[c] = std::max(larguras[c], int(p.colunas[c].titulo.size()));
        }
    for (int r = 0; r < p.linhas.size() && e == LXW_NO_ERROR; ++r) {
        const QList<Valor>& linha = p.linhas[r];
        // Planilha rows count from 1 and the library counts from 0, hence the subtraction of 1 on
        // every write.
        const int nLinha = p.primeiraLinha + r;
        // Values beyond the last column are ignored, and a short row leaves its last cells empty.
        for (int c = 0; c < std::min(nCol, int(linha.size())) && e == LXW_NO_ERROR; ++c) {
            const Formato f = p.colunas[c].formato;
            const Valor& v = linha[c];
            larguras[c] = std::max(larguras[c], larguraTexto(v, f));
            if (f != Formato::Texto && std::holds_alternative<Decimal>(v)) {
                // The file keeps numbers as binary floating point; the exact figure is the one shown at its
                // column's decimals.
                e = worksheet_write_number(ws, lxw_row_t(nLinha - 1), lxw_col_t(c),
                                           std::get<Decimal>(v).toDouble(),
                                           formatos[static_cast<int>(f)]);
            } else {
                escreveTexto(nLinha, c, textoDe(v, f));
            }
        }
    }
    for (int c = 0; c < nCol && e == LXW_NO_ERROR; ++c)
        e = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::clamp(larguras[c] + 2, 4, 100), nullptr);

    // Closing runs even after an error so the workbook is still freed; the write error is reported
    // before the close error.
    const lxw_error fechou = workbook_close(wb);  // also frees the workbook
    if (e != LXW_NO_ERROR) return falha(erro, motivo(e));
    if (fechou != LXW_NO_ERROR) return falha(erro, motivo(fechou));

    // The finished draft is read back and written to its destination atomically; the temporary
    // folder is removed when temp goes out of scope.
    QFile f(QFile::decodeName(rascunho));
    if (!f.open(QIODevice::ReadOnly)) return falha(erro, f.errorString());
    const QByteArray bytes = f.readAll();
    f.close();
    return writeFileAtomically(arquivo, bytes, erro);
}

QString arquivoExportacao(const QString& comando, const QDateTime& quando) {
    QString base = comando.trimmed();
    // Characters not allowed in file names become '-', so "A/B" gives "A-B".
    for (QChar& ch : base)
        if (QStringLiteral("/\\:*?\"<>|").contains(ch)) ch = QLatin1Char('-');
    base += quando.toString(QStringLiteral(" yyyy-MM-dd HH-mm-ss"));
    QString nome = paths::workFile(base + QStringLiteral(".xlsx"));
    // Counts up from 2 until a name is free.
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = paths::workFile(base + QStringLiteral(" (%1).xlsx").arg(n));
    return nome;
}

}  // namespace orvia::sheets
