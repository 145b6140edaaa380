/*
 * Runs the agenda dialog. It has a form tab whose boxes mirror the current row of rs_, a search
 * tab with two read-only grids over the same rs_, and a button bar that moves through or edits
 * that record set. Data comes in through carregar, which queries into rs_ and shows the current
 * row with paraTela. Edits go back with daTela, and Salvar writes them with explicit insert or
 * update statements keyed on ID and the session user. estadoNavegacao swaps between the browsing
 * buttons and Save/Cancel; Salvar acts only after Novo or Alterar has left browse state.
 */
#include "messaging/TForm_Agenda.h"

#include "core/Clock.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/RecordSetModel.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace orvia::messaging {

namespace {

// The QPointer clears itself when the dialog is deleted on close, so abrir builds a new one the
// next time.
QPointer<TForm_Agenda> g_agenda;

// The columns the screen reads and writes, ID last (never shown).
const QStringList kColunas = {
    QStringLiteral("NOME"),  QStringLiteral("SOBRENOME"),     QStringLiteral("EMPRESA"),          QStringLiteral("PREZADO"),
    QStringLiteral("ENDERECO"), QStringLiteral("CIDADE"),     QStringLiteral("ESTADO"),           QStringLiteral("CEP"),
    QStringLiteral("PAIS"),  QStringLiteral("CARGO"),         QStringLiteral("TEL_COMERCIAL"),    QStringLiteral("RAMAL"),
    QStringLiteral("TELE_RESIDENCIAL"), QStringLiteral("CELULAR"), QStringLiteral("FAX"),         QStringLiteral("EMAIL"),
    QStringLiteral("OBS"),   QStringLiteral("DATA"),          QStringLiteral("USUARIO"),          QStringLiteral("ID")};

// These are only the items of an editable box. Typed text outside this list is still accepted, up
// to two characters.
const char* const kEstados[] = {"SP", "MG", "RJ", "PR", "RS", "SC", "RR", "AP", "CE", "PA", "AC", "AM", "MA",
                                "RN", "PB", "PE", "RO", "AL", "SE", "BA", "MT", "TO", "GO", "DF", "ES", "MS"};

// Sorting by date, then name, then ID keeps rows with the same date and name in a fixed order.
QString selectDoUsuario() {
    QStringList c = kColunas;
    return QStringLiteral("select %1 from AGENDA where USUARIO = :USUARIO order by DATA, NOME, ID").arg(c.join(QLatin1Char(',')));
}

}  // namespace

QDate dataAgenda(const QString& texto) {
    // Accepts a one- or two-digit day and month, a two- or four-digit year, and spaces around the
    // whole text.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(texto);
    if (!m.hasMatch()) return {};
    int ano = m.captured(3).toInt();
    // "05/03/24" becomes 5 March 2024. A three-digit year fails the pattern.
    if (m.captured(3).size() == 2) ano += 2000;
    // An out-of-range day or month gives an invalid QDate, so "31/02/24" is invalid and daTela
    // stores null.
    return QDate(ano, m.captured(2).toInt(), m.captured(1).toInt());
}

TForm_Agenda::TForm_Agenda(db::Connection& conexao, QWidget* parent) : QDialog(parent), conexao_(conexao) {
    setObjectName(QStringLiteral("TForm_Agenda"));
    setWindowTitle(QStringLiteral("Agenda"));
    // Together with the QPointer g_agenda, this frees the instance as soon as it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    abas_ = new QTabWidget(this);

    auto* agenda = new QWidget(abas_);
    auto* form = new QGridLayout(agenda);
    // Each box is registered in campos_ under its column name. paraTela and daTela walk campos_,
    // so a column shows and saves through a line edit only if it has a box here. A maximo of 0
    // leaves the length unlimited.
    auto novoCampo = [&](const QString& nome, const QString& rotulo, int maximo, int linha, int coluna) {
        auto* e = new QLineEdit(agenda);
        e->setObjectName(QStringLiteral("DBE_") + nome);
        if (maximo > 0) e->setMaxLength(maximo);
        campos_.insert(nome, e);
        form->addWidget(new QLabel(rotulo, agenda), linha, coluna);
        form->addWidget(e, linha, coluna + 1);
        return e;
    };
    novoCampo(QStringLiteral("NOME"), QStringLiteral("Nome"), 50, 0, 0);
    novoCampo(QStringLiteral("SOBRENOME"), QStringLiteral("Sobrenome"), 50, 0, 2);
    novoCampo(QStringLiteral("EMPRESA"), QStringLiteral("Prezado"), 50, 1, 0);
    novoCampo(QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 50, 1, 2);
    novoCampo(QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 50, 2, 0);
    estado_ = new QComboBox(agenda);
    estado_->setObjectName(QStringLiteral("DBE_ESTADO"));
    estado_->setEditable(true);
    for (const char* uf : kEstados) estado_->addItem(QString::fromLatin1(uf));
    estado_->lineEdit()->setMaxLength(2);
    form->addWidget(new QLabel(QStringLiteral("Estado"), agenda), 2, 2);
    form->addWidget(estado_, 2, 3);
    novoCampo(QStringLiteral("PAIS"), QStringLiteral("Paiz"), 50, 3, 0);
    QLineEdit* data = novoCampo(QStringLiteral("DATA"), QStringLiteral("Data Compromisso"), 0, 3, 2);
    // The mask holds a two-digit year, matching the dd/MM/yy text the calendar writes; both are
    // read back by dataAgenda.
    data->setInputMask(QStringLiteral("99/99/99;_"));
    novoCampo(QStringLiteral("CARGO"), QStringLiteral("Cargo"), 40, 4, 0);
    novoCampo(QStringLiteral("TEL_COMERCIAL"), QStringLiteral("Tel Comercial"), 18, 4, 2);
    novoCampo(QStringLiteral("RAMAL"), QStringLiteral("Ramal"), 8, 5, 0);
    novoCampo(QStringLiteral("CELULAR"), QStringLiteral("Celular"), 18, 5, 2);
    novoCampo(QStringLiteral("FAX"), QStringLiteral("Fax"), 18, 6, 0);
    novoCampo(QStringLiteral("EMAIL"), QStringLiteral("Email"), 70, 6, 2);
    obs_ = new QPlainTextEdit(agenda);
    obs_->setObjectName(QStringLiteral("DBE_OBS"));
    form->addWidget(new QLabel(QStringLiteral("Obs"), agenda), 7, 0);
    form->addWidget(obs_, 7, 1, 1, 3);
    calendario_ = new QCalendarWidget(agenda);
    form->addWidget(calendario_, 0, 4, 8, 1);
    // Activating a day in the calendar fills the appointment date box.
    connect(calendario_, &QCalendarWidget::activated, this, [this](const QDate& d) {
        campos_.value(QStringLiteral("DATA"))->setText(d.toString(QStringLiteral("dd/MM/yy")));
    });
    // This is the Enter order for the form. Its last entry, obs_, is where Enter saves.
    ordem_ = {campos_.value("NOME"),  campos_.value("SOBRENOME"), campos_.value("EMPRESA"), campos_.value("ENDERECO"),
              campos_.value("CIDADE"), estado_,                   campos_.value("PAIS"),    campos_.value("DATA"),
              campos_.value("CARGO"), campos_.value("TEL_COMERCIAL"), campos_.value("RAMAL"), campos_.value("CELULAR"),
              campos_.value("FAX"),   campos_.value("EMAIL"),     obs_};
    // The filter goes on every box in ordem_. eventFilter also accepts the state box's line edit
    // as a sender.
    for (QWidget* w : ordem_) w->installEventFilter(this);
    abas_->addTab(agenda, QStringLiteral("Agenda"));

    // "Pesquisa"
    auto* pesquisa = new QWidget(abas_);
    pesquisa_ = new QLineEdit(pesquisa);
    pesquisa_->setObjectName(QStringLiteral("Edit1"));
    dataI_ = new QDateEdit(pesquisa);
    dataF_ = new QDateEdit(pesquisa);
    for (QDateEdit* d : {dataI_, dataF_}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    auto* spPesq3 = new QPushButton(QStringLiteral("Pesquisar"), pesquisa);
    spPesq3->setObjectName(QStringLiteral("SpPesq3"));
    botoes_.insert(QStringLiteral("SpPesq3"), spPesq3);
    contagem_ = new QLabel(QStringLiteral("0"), pesquisa);
    contagem_->setObjectName(QStringLiteral("LbContagem"));
    grade1_ = new QTableView(pesquisa);
    grade2_ = new QTableView(pesquisa);
    // Both models read rs_, so one query result feeds both grids and the form at once.
    modelo1_ = new db::RecordSetModel(&rs_, this);
    modelo1_->setColumns({QStringLiteral("NOME"), QStringLiteral("TEL_COMERCIAL"), QStringLiteral("RAMAL"),
                          QStringLiteral("TELE_RESIDENCIAL"), QStringLiteral("CELULAR"), QStringLiteral("FAX"),
                          QStringLiteral("EMPRESA"), QStringLiteral("EMAIL"), QStringLiteral("OBS"), QStringLiteral("USUARIO")});
    modelo1_->setHeaderTitle(QStringLiteral("NOME"), QStringLiteral("Nome"));
    modelo1_->setHeaderTitle(QStringLiteral("TEL_COMERCIAL"), QStringLiteral("Tel Comercial"));
    modelo1_->setHeaderTitle(QStringLiteral("TELE_RESIDENCIAL"), QStringLiteral("Tel Residencial"));
    modelo1_->setHeaderTitle(QStringLiteral("CELULAR"), QStringLiteral("Celular"));
    modelo1_->setHeaderTitle(QStringLiteral("EMPRESA"), QStringLiteral("Empresa"));
    modelo1_->setHeaderTitle(QStringLiteral("EMAIL"), QStringLiteral("Email"));
    modelo1_->setReadOnly(true);
    modelo2_ = new db::RecordSetModel(&rs_, this);
    modelo2_->setColumns({QStringLiteral("DATA"), QStringLiteral("OBS")});
    modelo2_->setReadOnly(true);
    // A click moves rs_ only while browsing, so it cannot abandon an insert or edit in progress.
    for (auto [g, m] : {std::pair{grade1_, modelo1_}, std::pair{grade2_, modelo2_}}) {
        g->setModel(m);
        g->verticalHeader()->hide();
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        connect(g, &QTableView::clicked, this, [this](const QModelIndex& i) {
            if (rs_.state() != db::EditState::Browse) return;
            rs_.setCurrentRow(i.row());
            paraTela();
        });
    }
    auto* lp = new QGridLayout(pesquisa);
    lp->addWidget(new QLabel(QStringLiteral("Pesquisa por Nome"), pesquisa), 0, 0);
    lp->addWidget(pesquisa_, 0, 1);
    lp->addWidget(new QLabel(QStringLiteral("Data Inicial"), pesquisa), 1, 0);
    lp->addWidget(dataI_, 1, 1);
    lp->addWidget(new QLabel(QStringLiteral("Data Final"), pesquisa), 1, 2);
    lp->addWidget(dataF_, 1, 3);
    lp->addWidget(spPesq3, 1, 4);
    auto* linhaContagem = new QHBoxLayout;
    linhaContagem->addWidget(new QLabel(QStringLiteral("Você possue"), pesquisa));
    linhaContagem->addWidget(contagem_);
    linhaContagem->addWidget(new QLabel(QStringLiteral("Compromissos"), pesquisa));
    linhaContagem->addStretch();
    lp->addLayout(linhaContagem, 2, 0, 1, 5);
    lp->addWidget(grade1_, 3, 0, 1, 5);
    lp->addWidget(grade2_, 4, 0, 1, 5);
    abas_->addTab(pesquisa, QStringLiteral("Pesquisa"));
    connect(pesquisa_, &QLineEdit::returnPressed, this, [this] { ui::protegido(this, [this] { PesquisarNome(); }); });
    connect(spPesq3, &QPushButton::clicked, this, [this] { ui::protegido(this, [this] { PesquisarDatas(); }); });

    // The edit bar.
    auto* barra = new QHBoxLayout;
    auto novoBotao = [&](const QString& nome, const QString& texto, auto acao) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // Clicking a bar button leaves keyboard focus where it was in the form.
        b->setFocusPolicy(Qt::NoFocus);
        botoes_.insert(nome, b);
        barra->addWidget(b);
        connect(b, &QPushButton::clicked, this, acao);
    };
    // The navigation buttons move rs_ and then refresh the boxes; they are enabled only while
    // browsing.
    novoBotao(QStringLiteral("SpPrimeiro"), QStringLiteral("|<"), [this] { rs_.first(); paraTela(); });
    novoBotao(QStringLiteral("SpAnterior"), QStringLiteral("<"), [this] { rs_.prior(); paraTela(); });
    novoBotao(QStringLiteral("SpProximo"), QStringLiteral(">"), [this] { rs_.next(); paraTela(); });
    novoBotao(QStringLiteral("SpUltimo"), QStringLiteral(">|"), [this] { rs_.last(); paraTela(); });
    novoBotao(QStringLiteral("Spinserir"), QStringLiteral("Novo"), [this] { Novo(); });
    novoBotao(QStringLiteral("Spalterar"), QStringLiteral("Alterar"), [this] { Alterar(); });
    novoBotao(QStringLiteral("SpSalvar"), QStringLiteral("Salvar"), [this] { Salvar(); });
    novoBotao(QStringLiteral("Spcancelar"), QStringLiteral("Cancelar"), [this] { Cancelar(); });
    novoBotao(QStringLiteral("Spexcluir"), QStringLiteral("Excluir"), [this] { Excluir(); });
    barra->addStretch();
    novoBotao(QStringLiteral("SpSair"), QStringLiteral("Sair "), [this] { close(); });

    auto* l = new QVBoxLayout(this);
    l->addLayout(barra);
    l->addWidget(abas_, 1);
    // Enter in a box moves on or does what that box does; it never clicks a button.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    resize(900, 560);
}

TForm_Agenda::~TForm_Agenda() = default;

TForm_Agenda* TForm_Agenda::aberta() { return g_agenda.data(); }

// Only one dialog exists at a time: a second call raises and returns the open one. If construction
// throws, tela stays null and null is returned.
TForm_Agenda* TForm_Agenda::abrir(QWidget* parent) {
    if (g_agenda) {
        g_agenda->raise();
        return g_agenda;
    }
    TForm_Agenda* tela = nullptr;
    ui::protegido(parent, QStringLiteral("Erro ao tentar exibir Agenda!!"), [&] {
        tela = new TForm_Agenda(db::TDM::instance().conexao(), parent);
        g_agenda = tela;
        tela->show();
    });
    return tela;
}

// Every show resets to browsing, today's dates and the first tab, then reloads the user's rows.
// Any earlier search result is replaced.
void TForm_Agenda::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    estadoNavegacao(true);
    const QDate hoje = clock::today();
    calendario_->setSelectedDate(hoje);
    dataI_->setDate(hoje);
    dataF_->setDate(hoje);
    abas_->setCurrentIndex(0);
    ui::protegido(this, [this] { Carregar(); });
}

// Enter in a form box moves to the next entry of ordem_. Every other key, and any sender outside
// the form, goes to the default handling.
bool TForm_Agenda::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const int i = ordem_.indexOf(qobject_cast<QWidget*>(o));
            if (i < 0) {
                // the state box's line edit
                if (o != estado_->lineEdit()) return false;
            }
            // The state box's line edit takes the combo's place in ordem_ (index 5), so Enter
            // there moves to the country box.
            const int atual = i < 0 ? ordem_.indexOf(estado_) : i;
            // From the notes box, last in ordem_, Enter calls Salvar, which does nothing while
            // browsing.
            if (atual == ordem_.size() - 1) {
                focusNextChild();
                Salvar();
            } else {
                ordem_[atual + 1]->setFocus();
            }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// true enables navigation, new, edit and delete and disables Save/Cancel; false does the reverse.
// SpSair and SpPesq3 are not touched.
void TForm_Agenda::estadoNavegacao(bool navegar) {
    for (const char* n : {"SpPrimeiro", "SpAnterior", "SpProximo", "SpUltimo", "Spinserir", "Spalterar", "Spexcluir"})
        botoes_.value(QString::fromLatin1(n))->setEnabled(navegar);
    botoes_.value(QStringLiteral("SpSalvar"))->setEnabled(!navegar);
    botoes_.value(QStringLiteral("Spcancelar"))->setEnabled(!navegar);
}

// DATA is shown as dd/MM/yy, and null as empty. The state and notes are not in campos_, so they
// are set separately.
void TForm_Agenda::paraTela() {
    for (auto it = campos_.cbegin(); it != campos_.cend(); ++it) {
        const db::Value v = rs_.fieldValue(it.key());
        if (it.key() == QLatin1String("DATA")) it.value()->setText(v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yy")));
        else it.value()->setText(v.toString());
    }
    estado_->setEditText(rs_.fieldValue(QStringLiteral("ESTADO")).toString());
    obs_->setPlainText(rs_.fieldValue(QStringLiteral("OBS")).toString());
}

// This is the reverse of paraTela. Text is trimmed, and a date that dataAgenda cannot parse
// becomes null. The state is upper-cased, so " sp" becomes "SP", and the notes are kept as typed.
void TForm_Agenda::daTela() {
    for (auto it = campos_.cbegin(); it != campos_.cend(); ++it) {
        if (it.key() == QLatin1String("DATA")) {
            const QDate d = dataAgenda(it.value()->text());
            rs_.setFieldValue(it.key(), d.isValid() ? db::Value(d) : db::Value());
        } else {
            rs_.setFieldValue(it.key(), it.value()->text().trimmed());
        }
    }
    rs_.setFieldValue(QStringLiteral("ESTADO"), estado_->currentText().trimmed().toUpper());
    rs_.setFieldValue(QStringLiteral("OBS"), obs_->toPlainText());
}

// Remembers the query and its parameters, loads the result, moves to the first row and refreshes
// the form.
void TForm_Agenda::carregar(const QString& sql, const db::Params& p) {
    sqlAtual_ = sql;
    paramsAtuais_ = p;
    conexao_.queryInto(rs_, sql, p);
    rs_.first();
    paraTela();
}

void TForm_Agenda::Carregar() {
    carregar(selectDoUsuario(), {{QStringLiteral("USUARIO"), ui::Session::atual().usuario}});
}

// The count label changes only when rows are found; an empty result keeps the previous number.
void TForm_Agenda::aposPesquisa() {
    if (rs_.isEmpty()) ui::messages().info(this, QStringLiteral("Nenhum registro encontrado!"));
    else contagem_->setText(QString::number(rs_.recordCount()));
}

void TForm_Agenda::PesquisarNome() {
    carregar(QStringLiteral("select * from PROC_AGENDA_Nome(:param,:usuario)"),
             {{QStringLiteral("param"), pesquisa_->text().trimmed()},
              {QStringLiteral("usuario"), ui::Session::atual().usuario}});
    aposPesquisa();
}

void TForm_Agenda::PesquisarDatas() {
    carregar(QStringLiteral("select * from PROC_AGENDA_HOJE(:PARAM,:datai,:dataf)"),
             {{QStringLiteral("PARAM"), ui::Session::atual().usuario}, {QStringLiteral("datai"), dataI_->date()},
              {QStringLiteral("dataf"), dataF_->date()}});
    aposPesquisa();
}

// An empty field list means rs_ was never loaded, so the user's rows are loaded first to give
// append its columns.
void TForm_Agenda::Novo() {
    ui::protegido(this, QStringLiteral("Erro na inserção."), [this] {
        estadoNavegacao(false);
        if (rs_.fields().isEmpty()) Carregar();
        rs_.append();
        paraTela();
        abas_->setCurrentIndex(0);
        campos_.value(QStringLiteral("NOME"))->setFocus();
    });
}

void TForm_Agenda::Alterar() {
    ui::protegido(this, QStringLiteral("Erro na Alteração."), [this] {
        // The throw comes before estadoNavegacao(false), so an empty set leaves the buttons in
        // browsing mode.
        if (rs_.isEmpty()) throw std::runtime_error("Nenhum registro para alterar.");
        estadoNavegacao(false);
        rs_.edit();
        abas_->setCurrentIndex(0);
        campos_.value(QStringLiteral("NOME"))->setFocus();
    });
}

bool TForm_Agenda::Salvar() {
    // There is nothing to save while browsing, so this returns false without touching the
    // database.
    if (rs_.state() == db::EditState::Browse) return false;
    const bool ok = ui::protegido(this, QStringLiteral("Erro na Gravação."), [this] {
        daTela();
        const QString usuario = ui::Session::atual().usuario;
        // USUARIO is set before the parameters are built. An inserted row therefore belongs to the
        // saving user, and the update's WHERE clause matches on that user.
        rs_.setFieldValue(QStringLiteral("USUARIO"), usuario);
        db::Params p;
        QStringList colunas;
        // Parameters cover every column except ID, in kColunas order; each branch adds ID itself.
        for (const QString& c : kColunas) {
            if (c == QLatin1String("ID")) continue;
            colunas.append(c);
            p.add(c, rs_.fieldValue(c));
        }
        db::Transaction t(conexao_);
        if (rs_.state() == db::EditState::Insert) {
            // A new key comes from the GEN_AGENDA generator. It is written back to rs_ only after
            // the commit.
            const qint64 id = conexao_.gerarCodigo(QStringLiteral("GEN_AGENDA"));
            p.add(QStringLiteral("ID"), id);
            QStringList marcas;
            for (const QString& c : colunas) marcas.append(QLatin1Char(':') + c);
            // With the columns NOME…USUARIO this becomes "insert into AGENDA (NOME,…,USUARIO, ID)
            // values (:NOME,…,:USUARIO, :ID)".
            conexao_.execute(QStringLiteral("insert into AGENDA (%1, ID) values (%2, :ID)")
                                 .arg(colunas.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))),
                             p);
            t.commit();
            rs_.setFieldValue(QStringLiteral("ID"), id);
        } else {
            // Only the user's own row with this key: another user's row is never taken over.
            QStringList sets;
            for (const QString& c : colunas) sets.append(c + QStringLiteral(" = :") + c);
            p.add(QStringLiteral("ID"), rs_.fieldValue(QStringLiteral("ID")));
            const int n = conexao_.execute(
                QStringLiteral("update AGENDA set %1 where ID = :ID and USUARIO = :USUARIO").arg(sets.join(QLatin1Char(','))), p);
            // Zero rows means the ID is gone or belongs to another user. Throwing before the
            // commit leaves nothing committed.
            if (n != 1) throw std::runtime_error("Registro não encontrado na agenda do usuário.");
            t.commit();
        }
        // post and mergeChanges run only after a commit, so a failed write leaves rs_ in edit
        // state and ok false keeps the edit buttons.
        rs_.post();
        rs_.mergeChanges();
    });
    if (ok) estadoNavegacao(true);
    return ok;
}

void TForm_Agenda::Cancelar() {
    ui::protegido(this, QStringLiteral("Erro na Cancelamento."), [this] {
        rs_.cancel();
        paraTela();
        estadoNavegacao(true);
    });
}

void TForm_Agenda::Excluir() {
    // While the question is open, only Sair and Pesquisar stay usable. estadoNavegacao re-enables
    // the others on cancel or after a successful delete.
    for (QPushButton* b : botoes_) b->setEnabled(false);
    botoes_.value(QStringLiteral("SpSair"))->setEnabled(true);
    botoes_.value(QStringLiteral("SpPesq3"))->setEnabled(true);
    if (!ui::messages().question(this, QStringLiteral("Confirma para Exclusão"))) {
        ui::messages().info(this, QStringLiteral("Exclusão Cancelada ."));
        estadoNavegacao(true);
        return;
    }
    const bool ok = ui::protegido(this, QStringLiteral("Erro na Exclusão."), [this] {
        if (rs_.isEmpty()) throw std::runtime_error("Nenhum registro para excluir.");
        db::Transaction t(conexao_);
        // Deletes only the session user's row with this ID. Any count other than 1 throws before
        // the commit.
        const int n = conexao_.execute(QStringLiteral("delete from AGENDA where ID = :ID and USUARIO = :USUARIO"),
                                       {{QStringLiteral("ID"), rs_.fieldValue(QStringLiteral("ID"))},
                                        {QStringLiteral("USUARIO"), ui::Session::atual().usuario}});
        if (n != 1) throw std::runtime_error("Registro não encontrado na agenda do usuário.");
        t.commit();
        // The local row is removed only after the commit, and paraTela then shows whichever row
        // becomes current.
        rs_.deleteCurrent();
        rs_.mergeChanges();
        paraTela();
    });
    if (ok) estadoNavegacao(true);
}

}  // namespace orvia::messaging
