/*
 * Builds the two layout editors for printed invoice forms, each bound to one row of the table
 * tabelaDoModelo names for its model. montar draws the form's numbered boxes, each with an "L" and
 * a "C" integer edit, plus the item-area line edits, and the three buttons. mostrarPrimeira loads
 * the row with the lowest CONF_CODIGO into them. estado_ goes from Navegando to Inserindo through
 * Inserir, which draws a new key from a generator, or to Editando through Alterar; Salvar writes
 * every column in one transaction, returns to Navegando and reloads. colunas() is the one list
 * both loading and saving walk, so it must name only columns montar drew an edit for.
 */
#include "invoices/saida/TForm_Conf_Nota.h"

#include "ui/Guarda.h"
#include "ui/Messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvia::notas {

namespace {

// What each numbered box of the forms holds, as the drawing names it.
QString nomeCampo(ModeloNota modelo, int k) {
    // Numbers whose meaning is the same on both forms; the model's own map is consulted first, so
    // 12 reads "Data da saída" on the goods form and "Data da impressão" on the other, while 4
    // reads "CFOP" on both.
    static const QMap<int, QString> comuns = {
        {2, "Saída/Entrada"}, {3, "Natureza da operação"}, {4, "CFOP"}, {5, "Insc. est. subst."},
        {6, "Nome / razão social"}, {7, "CNPJ / CPF"}, {8, "Data da emissão"}, {9, "Endereço"}, {10, "Bairro"},
        {11, "CEP"}, {13, "Município"}, {14, "Fone"}, {15, "UF"}, {16, "Inscrição estadual"}, {19, "Código"},
        {20, "Descrição"}, {21, "Class. fiscal"}, {22, "Sit. trib."}, {23, "Unid."}, {24, "Quant."},
        {25, "Valor unitário"}, {26, "Valor total"}, {27, "Alíq. ICMS"}};
    static const QMap<int, QString> produtos = {
        {12, "Data da saída"}, {18, "Fatura"}, {29, "Base ICMS"}, {30, "Valor ICMS"}, {31, "Base ICMS subst."},
        {32, "Valor ICMS subst."}, {33, "Total dos produtos"}, {34, "Frete"}, {35, "Seguro"},
        {36, "Outras despesas (linha do 35)"}, {37, "Total IPI"}, {38, "Total da nota"}, {39, "Transportador"},
        {40, "Frete por conta"}, {41, "Placa"}, {42, "UF placa"}, {43, "CNPJ/CPF transp."}, {44, "Endereço transp."},
        {45, "Município transp."}, {46, "UF transp."}, {47, "Insc. est. transp."}, {48, "Quantidade"},
        {49, "Espécie"}, {50, "Marca"}, {51, "Número"}, {52, "Peso bruto"}, {53, "Peso líquido"},
        {54, "Campo 1 (cupom na linha acima)"}, {55, "Campo 2"}, {56, "Campo 3"}, {57, "Campo 4"}, {58, "Campo 5"},
        {61, "Mensagem"}, {63, "Campo 6"}};
    static const QMap<int, QString> servicos = {
        {1, "Número da nota / página"}, {12, "Data da impressão"}, {17, "Hora da impressão"}, {18, "Pagamento"},
        {28, "Serviço"}, {29, "S"}, {30, "Quant. serviço"}, {31, "Valor unit. serviço"}, {32, "Valor total serviço"},
        {33, "ISS"}, {34, "Total dos serviços"}, {35, "Base ICMS"}, {36, "Valor ICMS"}, {37, "Base ICMS subst."},
        {38, "Valor ICMS subst."}, {39, "Total dos produtos"}, {40, "Frete"}, {41, "Seguro"}, {42, "Outras despesas"},
        {43, "Total IPI"}, {44, "Total da nota"}, {45, "Transportador"}, {46, "Frete por conta"}, {47, "Placa"},
        {48, "UF placa"}, {49, "CNPJ/CPF transp."}, {50, "Endereço transp."}, {51, "Município transp."},
        {52, "UF transp."}, {53, "Insc. est. transp."}, {54, "Quantidade"}, {55, "Espécie"}, {56, "Marca"},
        {57, "Número"}, {58, "Peso bruto"}, {59, "Peso líquido"}, {60, "Cupom"}, {61, "Campo 1"}, {62, "Campo 2"},
        {63, "Campo 3"}, {64, "Campo 4"}, {65, "Campo 5"}, {66, "Campo 6"}, {67, "Mensagem"},
        {68, "Número da nota (rodapé)"}, {69, "Linha do desconto"}};
    // The model's own map wins over the shared one; a number missing from both falls through to
    // "Sem uso".
    const QMap<int, QString>& proprios = modelo == ModeloNota::Produtos ? produtos : servicos;
    if (proprios.contains(k)) return proprios.value(k);
    if (comuns.contains(k)) return comuns.value(k);
    // On the goods form this labels 1, 17, 28, 59, 60 and 62, which neither map names, as "Sem
    // uso".
    return QStringLiteral("Sem uso");
}

// The form's boxes row by row, as they stand on the printed form.
QList<QList<int>> linhasDoFormulario(ModeloNota modelo) {
    // Each inner list is one horizontal row of boxes. The goods form covers 1 to 63 and the other
    // 1 to 69, each number exactly once, which matches ultimoCampo; a number left out here would
    // have no edit and break the lookups in mostrarPrimeira and Salvar.
    if (modelo == ModeloNota::Produtos)
        return {{1, 2, 3, 4, 5},          {6, 7, 8},
                {9, 10, 11, 12},          {13, 14, 15, 16},
                {17, 18},                 {19, 20, 21, 22, 23, 24, 25, 26, 27, 28},
                {29, 30, 31, 32, 33},     {34, 35, 36, 37, 38},
                {39, 40, 41, 42, 43},     {44, 45, 46, 47},
                {48, 49, 50, 51, 52, 53}, {54, 55, 56, 57, 58},
                {59, 60, 61, 62, 63}};
    // Goods-and-services form: 16 rows. Boxes 18, 68 and 69 sit in rows of their own or in pairs.
    return {{1, 2, 3, 4, 5},      {6, 7, 8},           {9, 10, 11, 12},         {13, 14, 15, 16, 17},
            {18},                 {19, 20, 21, 22, 23, 24, 25, 26, 27}, {28, 29, 30, 31, 32}, {33, 34},
            {35, 36, 37, 38, 39}, {40, 41, 42, 43, 44}, {45, 46, 47, 48, 49}, {50, 51, 52, 53},
            {54, 55, 56, 57, 58, 59}, {60, 61, 62, 63}, {64, 65, 66, 67}, {68, 69}};
}

// The highest box number; colunas() emits an L and a C column for every number from 1 up to this
// one.
int ultimoCampo(ModeloNota modelo) { return modelo == ModeloNota::Produtos ? 63 : 69; }

// The item-area columns below the boxes. The goods form has two lines plus MODE_IMPRE; the other
// form has four lines.
QStringList linhasDeArea(ModeloNota modelo) {
    return modelo == ModeloNota::Produtos
               ? QStringList{QStringLiteral("LINHA"), QStringLiteral("LINHA2"), QStringLiteral("MODE_IMPRE")}
               : QStringList{QStringLiteral("LINHA1"), QStringLiteral("LINHA2"), QStringLiteral("LINHA3"),
                             QStringLiteral("LINHA4")};
}

// Caption for an item-area edit: "MODE_IMPRE" becomes "M", and any other column is lower-cased
// with its first letter raised, e.g. "LINHA2" becomes "Linha2". It indexes the first character, so
// it relies on the fixed non-empty names from linhasDeArea.
QString rotuloArea(const QString& coluna) {
    if (coluna == QLatin1String("MODE_IMPRE")) return QStringLiteral("M");
    QString r = coluna.toLower();
    r[0] = r.at(0).toUpper();
    return r;  // "Linha", "Linha2", "Linha1" ...
}

// Captions passed to ui::protegido for a failure inside Inserir, Alterar and Salvar.
const QString kErroInsercao = QStringLiteral("Erro na inserção.");
const QString kErroAlteracao = QStringLiteral("Erro na Alteração.");
const QString kErroGravacao = QStringLiteral("Erro na Gravação.");

}  // namespace

// montar must run first: mostrarPrimeira writes into edits_ and habilitar into botoes_, and both
// maps are empty until montar fills them.
EditorLayoutNota::EditorLayoutNota(db::Connection& conexao, ModeloNota modelo, QWidget* parent)
    : QDialog(parent), c_(conexao), modelo_(modelo) {
    montar();
    // The opening shows the stored row; a failure to read it is the opening's (the host shows its text).
    mostrarPrimeira();
    habilitar();
}

QPushButton* EditorLayoutNota::botao(const QString& nome) const { return botoes_.value(nome); }

// Order is L1, C1, L2, C2 and so on, then the area lines. That gives 63×2+3 = 129 names for the
// goods form and 69×2+4 = 142 for the other. Both the display and the save go by this order.
QStringList EditorLayoutNota::colunas() const {
    QStringList r;
    for (int k = 1; k <= ultimoCampo(modelo_); ++k) r << QStringLiteral("L%1").arg(k) << QStringLiteral("C%1").arg(k);
    r << linhasDeArea(modelo_);
    return r;
}

void EditorLayoutNota::montar() {
    auto* desenho = new QFrame;
    desenho->setObjectName(QStringLiteral("DesenhoFormulario"));
    desenho->setFrameShape(QFrame::Box);
    desenho->setStyleSheet(QStringLiteral("#DesenhoFormulario { background: #fffdf2; }"));
    auto* linhas = new QVBoxLayout(desenho);
    linhas->setSpacing(2);
    // One validator shared by every edit, parented to the dialog. The -999 to 999 range and the
    // 4-character limit together allow values such as "-999".
    auto* validador = new QIntValidator(-999, 999, this);
    auto novoEdit = [&](const QString& coluna, QWidget* pai) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(coluna);
        e->setValidator(validador);
        e->setMaxLength(4);
        // Wide enough for four digits, plus 12 pixels for the frame and margins.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        // The column name is both the objectName and the edits_ key, so edit() and colunas() reach
        // the same widget.
        edits_.insert(coluna, e);
        return e;
    };
    for (const QList<int>& fila : linhasDoFormulario(modelo_)) {
        auto* l = new QHBoxLayout;
        l->setSpacing(2);
        for (const int k : fila) {
            // One box of the form: its number and what it holds, with its line and column.
            auto* caixa = new QFrame(desenho);
            caixa->setObjectName(QStringLiteral("Caixa%1").arg(k));
            caixa->setFrameShape(QFrame::Box);
            auto* g = new QGridLayout(caixa);
            g->setContentsMargins(3, 1, 3, 1);
            g->setVerticalSpacing(0);
            auto* titulo = new QLabel(QStringLiteral("<b>%1</b> %2").arg(k).arg(nomeCampo(modelo_, k)), caixa);
            g->addWidget(titulo, 0, 0, 1, 4);
            g->addWidget(new QLabel(QStringLiteral("L"), caixa), 1, 0);
            g->addWidget(novoEdit(QStringLiteral("L%1").arg(k), caixa), 1, 1);
            g->addWidget(new QLabel(QStringLiteral("C"), caixa), 1, 2);
            g->addWidget(novoEdit(QStringLiteral("C%1").arg(k), caixa), 1, 3);
            // A stretch of 1 on each box makes the boxes of one row share the row's width equally.
            l->addWidget(caixa, 1);
        }
        linhas->addLayout(l);
    }
    auto* area = new QHBoxLayout;
    for (const QString& coluna : linhasDeArea(modelo_)) {
        area->addWidget(new QLabel(rotuloArea(coluna), desenho));
        area->addWidget(novoEdit(coluna, desenho));
    }
    area->addStretch();
    linhas->addLayout(area);

    auto* rolagem = new QScrollArea(this);
    rolagem->setWidget(desenho);
    rolagem->setWidgetResizable(true);

    auto* barra = new QHBoxLayout;
    // Button texts keep their trailing spaces; the second string is the key botao() and habilitar
    // look the buttons up by.
    for (const auto& [texto, nome] : {std::pair{"Inserir ", "SpInserir"}, std::pair{"Alterar", "SpAlterar"},
                                      std::pair{"Salvar ", "SpSalvar"}}) {
        auto* b = new QPushButton(QString::fromLatin1(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        // Not auto-default, so Enter inside an edit does not click the focused button;
        // keyPressEvent turns Enter into a focus move instead.
        b->setAutoDefault(false);
        botoes_.insert(QString::fromLatin1(nome), b);
        barra->addWidget(b);
    }
    barra->addStretch();
    connect(botoes_[QStringLiteral("SpInserir")], &QPushButton::clicked, this, &EditorLayoutNota::Inserir);
    connect(botoes_[QStringLiteral("SpAlterar")], &QPushButton::clicked, this, &EditorLayoutNota::Alterar);
    connect(botoes_[QStringLiteral("SpSalvar")], &QPushButton::clicked, this, &EditorLayoutNota::Salvar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rolagem, 1);
    layout->addLayout(barra);
    resize(1000, 700);
}

// With an empty table, codigo_ becomes none and every edit is cleared. Otherwise each column of
// the first row is shown as an integer, and a NULL column as blank.
void EditorLayoutNota::mostrarPrimeira() {
    // The row the print uses: the lowest key.
    const db::RecordSet rs = c_.query(
        QStringLiteral("select first 1 * from %1 order by CONF_CODIGO").arg(tabelaDoModelo(modelo_)));
    // Only the key of the first row is kept; Alterar and Salvar edit that row and no other.
    codigo_ = rs.recordCount() ? std::optional<int>(rs.value(0, QStringLiteral("CONF_CODIGO")).toInt()) : std::nullopt;
    for (const QString& coluna : colunas()) {
        const db::Value v = rs.recordCount() ? rs.value(0, coluna) : db::Value();
        edits_[coluna]->setText(v.isNull() ? QString() : QString::number(v.toInt()));
    }
}

void EditorLayoutNota::habilitar() {
    // While browsing, the edits are read-only and only Inserir and Alterar are active. Once either
    // starts, both turn off until Salvar succeeds.
    const bool edita = estado_ != Estado::Navegando;
    for (QLineEdit* e : std::as_const(edits_)) e->setReadOnly(!edita);
    botoes_[QStringLiteral("SpInserir")]->setEnabled(!edita);
    botoes_[QStringLiteral("SpAlterar")]->setEnabled(!edita);
    // The goods-only editor saves only what "Inserir " or "Alterar" began; the other keeps "Salvar " at hand.
    botoes_[QStringLiteral("SpSalvar")]->setEnabled(modelo_ == ModeloNota::ProdutosServicos || edita);
}

// A second Inserir or Alterar during an edit is ignored, so the typing is never dropped.
void EditorLayoutNota::Inserir() {
    if (editando()) return;
    ui::protegido(this, kErroInsercao, [&] {
        // gen_id advances the generator by one before anything is typed. The key is held in
        // codigoNovo_ until Salvar; if the row is never saved, that key stays unused.
        const db::Row r = c_.queryRow(QStringLiteral("select gen_id(%1, 1) as CODIGO from RDB$DATABASE")
                                          .arg(modelo_ == ModeloNota::Produtos ? QStringLiteral("GEN_CONFIG")
                                                                                : QStringLiteral("GEN_CONFIG_SERV")));
        codigoNovo_ = r.value(QStringLiteral("CODIGO")).toInt();
        // The new row starts blank; codigo_ still names the shown row and is not used while
        // inserting.
        for (QLineEdit* e : std::as_const(edits_)) e->clear();
        estado_ = Estado::Inserindo;
        habilitar();
        edits_[QStringLiteral("L1")]->setFocus();
    });
}

// Alterar first reloads the stored row, so the edit never starts from stale edits. With an empty
// table codigo_ is none, and the editor stays in browsing mode.
void EditorLayoutNota::Alterar() {
    if (editando()) return;
    ui::protegido(this, kErroAlteracao, [&] {
        // The edit starts from what is stored now.
        mostrarPrimeira();
        if (!codigo_) return;
        estado_ = Estado::Editando;
        habilitar();
    });
}

// Blank edits are stored as NULL. Any other text goes through toInt, relying on the validator to
// have kept it numeric.
void EditorLayoutNota::Salvar() {
    if (!editando()) return;
    const QStringList cols = colunas();
    db::Params params;
    for (const QString& coluna : cols) {
        const QString t = edits_[coluna]->text().trimmed();
        params.add(coluna, t.isEmpty() ? db::Value() : db::Value(t.toInt()));
    }
    const QString tabela = tabelaDoModelo(modelo_);
    const bool inserindo = estado_ == Estado::Inserindo;
    // protegido reports whether the lambda finished; ok is false when any statement threw.
    const bool ok = ui::protegido(this, kErroGravacao, [&] {
        db::Transaction tr(c_);
        QStringList nomes, marcadores, atribuicoes;
        for (const QString& coluna : cols) {
            nomes << coluna;
            marcadores << QLatin1Char(':') + coluna;
            atribuicoes << coluna + QStringLiteral(" = :") + coluna;
        }
        // Table and column names come from the fixed lists above; every value is a bound parameter.
        if (inserindo) {
            // A new row takes the key drawn in Inserir; an edit keeps codigo_. Either way
            // CONF_CODIGO is bound as a parameter like every other column.
            params.add(QStringLiteral("CONF_CODIGO"), *codigoNovo_);
            c_.execute(QStringLiteral("insert into %1 (CONF_CODIGO, %2) values (:CONF_CODIGO, %3)")
                           .arg(tabela, nomes.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))),
                       params);
        } else {
            params.add(QStringLiteral("CONF_CODIGO"), *codigo_);
            c_.execute(QStringLiteral("update %1 set %2 where CONF_CODIGO = :CONF_CODIGO")
                           .arg(tabela, atribuicoes.join(QStringLiteral(", "))),
                       params);
        }
        // Commit is reached only after the insert or update returned, so a failing statement never
        // commits.
        tr.commit();
    });
    if (!ok) return;  // the row stays as it was in the database; the typing stays for another try
    estado_ = Estado::Navegando;
    codigoNovo_.reset();
    // Shown again from the table: a row added to a table that had one is not the one shown (nor printed).
    ui::protegido(this, [&] { mostrarPrimeira(); });
    habilitar();
}

void EditorLayoutNota::keyPressEvent(QKeyEvent* e) {
    // Enter moves between the edits, never closes the editor.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The dialog's own handling of Enter is skipped entirely for these two keys.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Goods-only editor: CONFIG table, boxes up to 63, and "Salvar " active only during an edit.
TForm_Conf_Nota::TForm_Conf_Nota(db::Connection& conexao, QWidget* parent)
    : EditorLayoutNota(conexao, ModeloNota::Produtos, parent) {
    setObjectName(QStringLiteral("TForm_Conf_Nota"));
    setWindowTitle(QStringLiteral("Configura Nota"));
}

// Goods-and-services editor: CONFIG_SERV table and boxes up to 69; habilitar keeps its "Salvar "
// enabled even while browsing.
TForm_Conf_Nota2::TForm_Conf_Nota2(db::Connection& conexao, QWidget* parent)
    : EditorLayoutNota(conexao, ModeloNota::ProdutosServicos, parent) {
    setObjectName(QStringLiteral("TForm_Conf_Nota2"));
    setWindowTitle(QStringLiteral("Configura Nota de Produtos e Serviços"));
}

}  // namespace orvia::notas
