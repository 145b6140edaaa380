/*
 * Dialog that asks every store in the network for one product's stock and price, with one thread
 * per store, and lists the answers in a record set that is also saved to a file. Pesquisar runs
 * once, from the first showEvent. It reads the store list through the main connection, sizes a
 * shared Walk with one answer slot per store, and starts the threads. Each thread writes its own
 * slot under the mutex, and the thread that brings pendentes to zero queues terminar on the GUI
 * thread. terminar merges the answers into lista_ in store-list order, updates the status and
 * saves the file, and the destructor joins the threads.
 */
#include "products/TForm_Nivel_EstFilial.h"

#include "core/Paths.h"
#include "db/Connection.h"
#include "db/RecordSetFile.h"
#include "db/RecordSetModel.h"
#include "ui/Guarda.h"
#include "ui/LinhasImpares.h"
#include "ui/Messages.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <thread>

namespace orvia::products {

namespace {
const QString kArquivo = QStringLiteral("NIV.xlm");

// Every column is text: 10 characters for LOJA and 20 each for UN, QTDE and PRECO.
QList<db::FieldDef> layoutNivel() {
    auto texto = [](const char* nome, int tamanho) {
        db::FieldDef f;
        f.name = QString::fromLatin1(nome);
        f.type = db::FieldType::Text;
        f.size = tamanho;
        return f;
    };
    return {texto("LOJA", 10), texto("UN", 20), texto("QTDE", 20), texto("PRECO", 20)};
}
}  // namespace

// The stores' answers, shared with the threads: a thread that outlives the window still has somewhere to write.
struct TForm_Nivel_EstFilial::Walk {
    QMutex mutex;
    QList<RespostaLoja> respostas;
    // Starts at the store count and is decremented only under the mutex, so exactly one thread
    // sees it reach zero.
    int pendentes = 0;
    // Threads are added only in Pesquisar, on the GUI thread, and joined in the destructor.
    std::vector<std::thread> threads;
    QList<db::LojaRede> lojas;
};

TForm_Nivel_EstFilial::TForm_Nivel_EstFilial(db::Connection& principal, QString codBarras, QWidget* parent)
    : QDialog(parent), principal_(principal), codBarras_(std::move(codBarras)) {
    setObjectName(nomeTela());
    setWindowTitle(QStringLiteral("Nivel de Estoque por Filial"));
    status_ = new QLabel(QStringLiteral("Aguarde!"), this);
    status_->setObjectName(QStringLiteral("LbStatus"));
    grade_ = new QTableView(this);
    grade_->setObjectName(QStringLiteral("DBGrid1"));
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setItemDelegate(new ui::LinhasImpares(QColor(220, 243, 150), QColor(Qt::green), grade_));
    grade_->verticalHeader()->hide();
    auto* sair = new QPushButton(QStringLiteral("Sair"), this);
    sair->setAutoDefault(false);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addWidget(status_);
    l->addWidget(grade_, 1);
    l->addWidget(sair, 0, Qt::AlignRight);
    resize(480, 300);

    // Each opening starts from an empty list file.
    const QString arquivo = paths::programFile(kArquivo);
    QFile::remove(arquivo);
    // openOrCreate gives lista_ its fields from layoutNivel before the model below is attached to
    // it.
    db::openOrCreate(lista_, arquivo, layoutNivel());
    auto* modelo = new db::RecordSetModel(&lista_, this);
    modelo->setReadOnly(true);
    grade_->setModel(modelo);
}

TForm_Nivel_EstFilial::~TForm_Nivel_EstFilial() {
    // walk_ stays null when the dialog was never shown or the store list could not be read, so
    // there are no threads to join.
    if (!walk_) return;
    for (std::thread& t : walk_->threads)
        if (t.joinable()) t.join();
}

void TForm_Nivel_EstFilial::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once per opening: running again on every activation would append the stores a second time.
    if (!iniciado_) Pesquisar();
}

void TForm_Nivel_EstFilial::reject() {
    // The walk's threads finish on their own; closing only waits for them in the destructor.
    QDialog::reject();
}

void TForm_Nivel_EstFilial::Pesquisar() {
    // This guard makes a second call do nothing, even when Pesquisar is called directly instead of
    // from showEvent.
    if (iniciado_) return;
    iniciado_ = true;
    QList<db::LojaRede> lojas;
    // protegido reports a failed read of the store list. The dialog is then marked done with an
    // empty grid, and the status stays at Aguarde!.
    if (!ui::protegido(this, [&] { lojas = db::lojasDaRede(principal_); })) {
        concluido_ = true;
        return;
    }
    walk_ = std::make_shared<Walk>();
    walk_->lojas = lojas;
    // There is one slot per store, indexed as in lojas, so the answers keep the list's order
    // whatever order the threads finish in.
    walk_->respostas.resize(lojas.size());
    walk_->pendentes = lojas.size();
    // With no stores, no thread would ever call terminar, so it runs here at once.
    if (lojas.isEmpty()) {
        terminar();
        return;
    }
    // tela becomes null if the dialog is destroyed, so a late thread does not post to a dead
    // object. Meanwhile the copy w keeps the Walk alive for each thread.
    QPointer<TForm_Nivel_EstFilial> tela(this);
    const QString codigo = codBarras_;
    for (int i = 0; i < lojas.size(); ++i) {
        std::shared_ptr<Walk> w = walk_;
        const db::LojaRede loja = lojas.at(i);
        walk_->threads.emplace_back([w, loja, i, codigo, tela] {
            // This runs off the GUI thread, so it touches no widget; it only writes into the Walk.
            RespostaLoja r = consultarLoja(loja, codigo, QString::fromLatin1("CX.Ini"));
            bool ultimo = false;
            {
                QMutexLocker trava(&w->mutex);
                w->respostas[i] = std::move(r);
                // With 3 stores, pendentes goes from 3 to 2 to 1 to 0, and only the thread that
                // makes it 0 sets ultimo.
                ultimo = --w->pendentes == 0;
            }
            // QueuedConnection runs terminar on the dialog's own thread. The second check of tela
            // covers the dialog being destroyed between posting and running.
            if (ultimo && tela)
                QMetaObject::invokeMethod(tela.data(), [tela] { if (tela) tela->terminar(); }, Qt::QueuedConnection);
        });
    }
}

void TForm_Nivel_EstFilial::terminar() {
    QList<RespostaLoja> respostas;
    {
        // The answers are copied under the mutex, and everything after this works on the copy
        // without holding the lock.
        QMutexLocker trava(&walk_->mutex);
        respostas = walk_->respostas;
    }
    // juntarRespostas builds the rows in store-list order, says whether any store answered, and
    // names a store that had an error.
    const ResultadoNivel r = juntarRespostas(walk_->lojas, respostas);
    for (const LinhaNivel& l : r.linhas) lista_.appendRow({l.loja, l.un, l.qtde, l.preco});
    // When no store answered, the label keeps Aguarde!.
    if (r.algumaRespondeu) status_->setText(QStringLiteral("Pesquisa Concluida!"));
    db::saveToFile(lista_, paths::programFile(kArquivo));
    concluido_ = true;
    // The error box comes after saving and after concluido_ is set, so a modal message does not
    // hold them back.
    if (!r.lojaComErro.isEmpty()) ui::messages().info(this, QStringLiteral("Erro na loja: ") + r.lojaComErro);
}

}  // namespace orvia::products
