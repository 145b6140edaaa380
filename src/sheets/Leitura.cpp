/*
 * Reads the first sheet of an .xlsx, .ods or CSV file into a Folha of text cells addressed from
 * row 1, column 1. lerPrimeiraFolha loads the whole file and asks orcus to detect its format. For
 * workbooks it hands orcus a Fabrica, whose callbacks for shared texts, sheets, formula results
 * and addresses all end in Folha::definir. Any other content is parsed as CSV, but only when the
 * suffix is csv or txt; numbers become text through textoDoNumero and dates become day/month/year
 * text, so every cell is stored as text with a type tag, and any exception becomes an error
 * message and no result.
 */
#include "sheets/Leitura.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <orcus/csv_parser.hpp>
#include <orcus/format_detection.hpp>
#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <cctype>
#include <cmath>
#include <stdexcept>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace orvia::sheets {

namespace iface = orcus::spreadsheet::iface;
using orcus::spreadsheet::col_t;
using orcus::spreadsheet::row_t;

// Coordinates below 1 are ignored, and an empty or blank cell is removed rather than stored; the
// last row and column only grow, so removing a cell never shrinks them.
void Folha::definir(int linha, int coluna, const Celula& c) {
    if (linha < 1 || coluna < 1) return;
    if (c.tipo == Celula::Tipo::Vazia || c.texto.trimmed().isEmpty()) {
        celulas_.remove(chave(linha, coluna));
        return;
    }
    celulas_.insert(chave(linha, coluna), c);
    ultimaLinha_ = std::max(ultimaLinha_, linha);
    ultimaColuna_ = std::max(ultimaColuna_, coluna);
}

QString textoDoNumero(double valor) {
    // Infinity or NaN gives an empty text, which definir then treats as an empty cell.
    if (!std::isfinite(valor)) return {};
    // Whole numbers up to 15 digits are exact in a double: a barcode typed as a number comes back as typed.
    if (valor == std::floor(valor) && std::fabs(valor) < 1e15) return QString::number(static_cast<qint64>(valor));
    // Other values use the shortest decimal text that reads back as the same double, in fixed
    // notation, so 0.1 gives "0.1".
    return QString::number(valor, 'f', QLocale::FloatingPointShortest);
}

namespace {

// The shared texts of a workbook, in the order the file numbers them.
class Textos final : public iface::import_shared_strings {
public:
    // Indexed by the string ids that set_string receives; append and add both push, so duplicate
    // texts get separate ids.
    std::vector<QString> lista;
    size_t append(std::string_view s) override {
        lista.push_back(QString::fromUtf8(s.data(), qsizetype(s.size())));
        return lista.size() - 1;
    }
    size_t add(std::string_view s) override { return append(s); }
    void set_segment_font(size_t) override {}
    void set_segment_bold(bool) override {}
    void set_segment_italic(bool) override {}
    void set_segment_font_name(std::string_view) override {}
    void set_segment_font_size(double) override {}
    void set_segment_font_color(orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t,
                                orcus::spreadsheet::color_elem_t, orcus::spreadsheet::color_elem_t) override {}
    void append_segment(std::string_view s) override { segmentos_ += QString::fromUtf8(s.data(), qsizetype(s.size())); }
    // A text built from formatted segments is stored whole with its formatting dropped, and the
    // buffer is cleared for the next one.
    size_t commit_segments() override {
        lista.push_back(segmentos_);
        segmentos_.clear();
        return lista.size() - 1;
    }

private:
    QString segmentos_;
};

// A formula cell keeps the result the program that saved it computed.
class Formula final : public iface::import_formula {
public:
    explicit Formula(Folha* folha) : folha_(folha) {}
    // orcus counts from 0 and Folha from 1; a new position also forgets the previous result, so a
    // formula without one clears its cell.
    void set_position(row_t row, col_t col) override {
        linha_ = int(row) + 1;
        coluna_ = int(col) + 1;
        celula_ = {};
    }
    void set_formula(orcus::spreadsheet::formula_grammar_t, std::string_view) override {}
    void set_shared_formula_index(size_t) override {}
    void set_result_string(std::string_view v) override {
        celula_ = {Celula::Tipo::Texto, QString::fromUtf8(v.data(), qsizetype(v.size()))};
    }
    void set_result_value(double v) override { celula_ = {Celula::Tipo::Numero, textoDoNumero(v)}; }
    // true and false are stored as the numbers 1 and 0.
    void set_result_bool(bool v) override { celula_ = {Celula::Tipo::Numero, v ? QStringLiteral("1") : QStringLiteral("0")}; }
    void set_result_empty() override { celula_ = {}; }
    // folha_ is null for every sheet after the first, so the formulas of those sheets are read and
    // dropped.
    void commit() override {
        if (folha_) folha_->definir(linha_, coluna_, celula_);
    }

private:
    Folha* folha_;
    int linha_ = 0, coluna_ = 0;
    Celula celula_;
};

// Stores each result cell of an array formula as it arrives; empty results and the range itself
// are ignored.
class FormulaMatriz final : public iface::import_array_formula {
public:
    explicit FormulaMatriz(Folha* folha) : folha_(folha) {}
    void set_range(const orcus::spreadsheet::range_t&) override {}
    void set_formula(orcus::spreadsheet::formula_grammar_t, std::string_view) override {}
    void set_result_string(row_t row, col_t col, std::string_view v) override {
        if (folha_) folha_->definir(int(row) + 1, int(col) + 1, {Celula::Tipo::Texto, QString::fromUtf8(v.data(), qsizetype(v.size()))});
    }
    void set_result_value(row_t row, col_t col, double v) override {
        if (folha_) folha_->definir(int(row) + 1, int(col) + 1, {Celula::Tipo::Numero, textoDoNumero(v)});
    }
    void set_result_bool(row_t row, col_t col, bool v) override { set_result_value(row, col, v ? 1 : 0); }
    void set_result_empty(row_t, col_t) override {}
    void commit() override {}

private:
    Folha* folha_;
};

// One sheet of the workbook: the first fills the result, the others are read and dropped.
class FolhaImportada final : public iface::import_sheet {
public:
    // The formula handlers write into the same Folha, or nowhere when folha_ is null.
    FolhaImportada(Folha* folha, const Textos& textos) : folha_(folha), textos_(textos), formula_(folha), matriz_(folha) {}
    iface::import_formula* get_formula() override { return &formula_; }
    iface::import_array_formula* get_array_formula() override { return &matriz_; }
    void set_auto(row_t row, col_t col, std::string_view s) override {
        definir(row, col, {Celula::Tipo::Texto, QString::fromUtf8(s.data(), qsizetype(s.size()))});
    }
    void set_string(row_t row, col_t col, orcus::spreadsheet::string_id_t i) override {
        // An id that the shared list does not hold is skipped, leaving the cell empty.
        if (i < textos_.lista.size()) definir(row, col, {Celula::Tipo::Texto, textos_.lista[i]});
    }
    void set_value(row_t row, col_t col, double v) override { definir(row, col, {Celula::Tipo::Numero, textoDoNumero(v)}); }
    void set_bool(row_t row, col_t col, bool v) override { set_value(row, col, v ? 1 : 0); }
    // Dates become day/month/year text with a two-digit day and month and a four-digit year; the
    // time is added only when some part of it is non-zero, with the seconds truncated.
    void set_date_time(row_t row, col_t col, int y, int m, int d, int h, int mi, double s) override {
        QString t = QStringLiteral("%1/%2/%3").arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(y, 4, 10, QLatin1Char('0'));
        if (h || mi || s > 0)
            t += QStringLiteral(" %1:%2:%3").arg(h, 2, 10, QLatin1Char('0')).arg(mi, 2, 10, QLatin1Char('0')).arg(int(s), 2, 10, QLatin1Char('0'));
        definir(row, col, {Celula::Tipo::Texto, t});
    }
    void set_format(row_t, col_t, size_t) override {}
    void set_format(row_t, col_t, row_t, col_t, size_t) override {}
    // Copies the cell at row into the n rows below it, so row 0 with n equal to 3 fills Folha rows
    // 2 to 4 from row 1.
    void fill_down_cells(row_t row, col_t col, row_t n) override {
        if (!folha_) return;
        const Celula c = folha_->celula(int(row) + 1, int(col) + 1);
        for (row_t i = 1; i <= n; ++i) folha_->definir(int(row + i) + 1, int(col) + 1, c);
    }
    orcus::spreadsheet::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

private:
    void definir(row_t row, col_t col, const Celula& c) {
        if (folha_) folha_->definir(int(row) + 1, int(col) + 1, c);
    }
    Folha* folha_;
    const Textos& textos_;
    Formula formula_;
    FormulaMatriz matriz_;
};

// Cell addresses as the workbook writes them ("B12", "$A$5", "Plan1!A1:D9"), counted from 0.
class Enderecos final : public iface::import_reference_resolver {
public:
    orcus::spreadsheet::src_address_t resolve_address(std::string_view a) override {
        // A sheet prefix is dropped, so "Plan1!B3" resolves like "B3".
        if (const auto ex = a.rfind('!'); ex != std::string_view::npos) a = a.substr(ex + 1);
        orcus::spreadsheet::src_address_t r{0, 0, 0};
        size_t i = 0;
        long col = 0, linha = 0;
        if (i < a.size() && a[i] == '$') ++i;
        for (; i < a.size() && std::isalpha(static_cast<unsigned char>(a[i])); ++i)
            col = col * 26 + (std::toupper(static_cast<unsigned char>(a[i])) - 'A' + 1);
        if (i < a.size() && a[i] == '$') ++i;
        for (; i < a.size() && std::isdigit(static_cast<unsigned char>(a[i])); ++i) linha = linha * 10 + (a[i] - '0');
        // Leftover characters, or a missing letter or row, throw an exception, so "A0", "12" and
        // "B3x" are all refused.
        if (col < 1 || linha < 1 || i != a.size()) throw std::invalid_argument("endereço de célula inválido");
        r.row = orcus::spreadsheet::row_t(linha - 1);
        r.column = orcus::spreadsheet::col_t(col - 1);
        return r;
    }
    orcus::spreadsheet::src_range_t resolve_range(std::string_view intervalo) override {
        // A single address stands for a one-cell range.
        const auto dois = intervalo.find(':');
        if (dois == std::string_view::npos) {
            const auto a = resolve_address(intervalo);
            return {a, a};
        }
        return {resolve_address(intervalo.substr(0, dois)), resolve_address(intervalo.substr(dois + 1))};
    }
};

class Fabrica final : public iface::import_factory {
public:
    explicit Fabrica(Folha& destino) : destino_(destino) {}
    iface::import_shared_strings* get_shared_strings() override { return &textos_; }
    iface::import_reference_resolver* get_reference_resolver(orcus::spreadsheet::formula_ref_context_t) override {
        return &enderecos_;
    }
    iface::import_sheet* append_sheet(orcus::spreadsheet::sheet_t indice, std::string_view nome) override {
        // Only the first sheet appended gets the destination; later sheets get null and are parsed
        // without storing anything.
        folhas_.push_back(std::make_unique<FolhaImportada>(folhas_.empty() ? &destino_ : nullptr, textos_));
        nomes_.emplace_back(nome);
        (void)indice;
        return folhas_.back().get();
    }
    // Sheets are found by the name given when they were appended, or null when the name is
    // unknown.
    iface::import_sheet* get_sheet(std::string_view nome) override {
        for (size_t i = 0; i < nomes_.size(); ++i)
            if (nomes_[i] == nome) return folhas_[i].get();
        return nullptr;
    }
    iface::import_sheet* get_sheet(orcus::spreadsheet::sheet_t indice) override {
        // Negative or out-of-range indices give null.
        return indice >= 0 && size_t(indice) < folhas_.size() ? folhas_[size_t(indice)].get() : nullptr;
    }
    void finalize() override {}

private:
    Folha& destino_;
    Textos textos_;
    Enderecos enderecos_;
    std::vector<std::unique_ptr<FolhaImportada>> folhas_;
    std::vector<std::string> nomes_;
};

// CSV: each line a row, cells between ";" (the separator of the store's spreadsheet program) or "," when the
// first line has no ";".
struct LeitorCsv {
    Folha& folha;
    bool utf8;
    int linha = 0, coluna = 0;
    void begin_parse() {}
    void end_parse() {}
    void begin_row() {
        ++linha;
        coluna = 0;
    }
    void end_row() {}
    // The column counter advances for every cell, empty ones too, so positions match the line; an
    // empty cell stores nothing.
    void cell(const char* p, size_t n, bool) {
        ++coluna;
        if (!p || !n) return;
        QString t = utf8 ? QString::fromUtf8(p, qsizetype(n)) : QString::fromLatin1(p, qsizetype(n));
        // A carriage return left at the end of a cell is cut off.
        if (t.endsWith(QLatin1Char('\r'))) t.chop(1);
        folha.definir(linha, coluna, {Celula::Tipo::Texto, t});
    }
};

// True when the whole content decodes as UTF-8 without an error; otherwise lerCsv reads the text
// as Latin-1.
bool ehUtf8(const QByteArray& dados) {
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = d.decode(dados);
    return !d.hasError();
}

Folha lerCsv(QByteArray dados) {
    // Three leading bytes are stripped when they are present, before the encoding check, and CRLF
    // line ends become LF for the parser.
    if (dados.startsWith("\xEF\xBB\xBF")) dados.remove(0, 3);
    dados.replace("\r\n", "\n");
    Folha folha;
    LeitorCsv leitor{folha, ehUtf8(dados)};
    // The first line that separates anything decides: a title line above the table has no separator.
    char separador = ',';
    for (const QByteArray& linha : dados.split('\n')) {
        // Example: a first line "Relatório" is passed over, then "a;b,c" picks ';' and stops the
        // scan; a first separating line "a,b" keeps ','.
        if (linha.contains(';')) separador = ';';
        if (linha.contains(';') || linha.contains(',')) break;
    }
    orcus::csv::parser_config config;
    config.delimiters = std::string(1, separador);
    config.text_qualifier = '"';
    // Cell text is kept untrimmed; definir still drops cells that hold only spaces.
    config.trim_cell_value = false;
    orcus::csv_parser<LeitorCsv> parser(dados.constData(), size_t(dados.size()), leitor, config);
    parser.parse();
    return folha;
}

}  // namespace

std::optional<Folha> lerPrimeiraFolha(const QString& arquivo, QString* erro) {
    auto falha = [&](const QString& motivo) -> std::optional<Folha> {
        if (erro) *erro = motivo;
        return std::nullopt;
    };
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return falha(f.errorString());
    const QByteArray dados = f.readAll();
    // A read error after a successful open is checked on its own.
    if (f.error() != QFileDevice::NoError) return falha(f.errorString());
    f.close();
    // An empty file is an error rather than an empty sheet.
    if (dados.isEmpty()) return falha(QStringLiteral("arquivo vazio"));
    try {
        // The format is chosen from the content, not from the file name; only the CSV fallback
        // looks at the suffix.
        const auto formato = orcus::detect(reinterpret_cast<const unsigned char*>(dados.constData()), size_t(dados.size()));
        Folha folha;
        const std::string_view conteudo(dados.constData(), size_t(dados.size()));
        if (formato == orcus::format_t::xlsx) {
            Fabrica fabrica(folha);
            orcus::orcus_xlsx filtro(&fabrica);
            filtro.read_stream(conteudo);
        } else if (formato == orcus::format_t::ods) {
            Fabrica fabrica(folha);
            orcus::orcus_ods filtro(&fabrica);
            filtro.read_stream(conteudo);
        } else {
            const QString sufixo = QFileInfo(arquivo).suffix().toLower();
            // A binary file (an old-format workbook, a picture) is not text to be read as CSV.
            if (sufixo != QLatin1String("csv") && sufixo != QLatin1String("txt"))
                return falha(QStringLiteral("formato de planilha não reconhecido (use .xlsx, .ods ou .csv)"));
            // A zero byte anywhere means binary content, even with a csv or txt suffix.
            if (dados.contains('\0')) return falha(QStringLiteral("o arquivo não é texto CSV"));
            folha = lerCsv(dados);
        }
        // On success erro is cleared, so a reused string never keeps an older message.
        if (erro) erro->clear();
        return folha;
    } catch (const std::exception& e) {
        // Parser exceptions, including the invalid-address throw from Enderecos, become the error
        // text.
        return falha(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return falha(QStringLiteral("arquivo ilegível"));
    }
}

}  // namespace orvia::sheets
