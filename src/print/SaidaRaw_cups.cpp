// The spooler side of raw jobs on Unix: CUPS queues, and device paths starting with "/".
#include "print/SaidaRaw.h"

#include <cups/cups.h>

namespace orvia::print::plataforma {

namespace {

// The spooler's destinations for one look-up (local queues, their instances and lpoptions defaults).
class Destinos {
public:
    // cupsGetDests2 allocates the array and returns its count. The destructor frees it with that
    // same count, so copying is deleted to keep two objects from freeing one array.
    Destinos() { n_ = cupsGetDests2(CUPS_HTTP_DEFAULT, &lista_); }
    ~Destinos() { cupsFreeDests(n_, lista_); }
    Destinos(const Destinos&) = delete;
    Destinos& operator=(const Destinos&) = delete;

    // nome is "queue" or "queue/instance"; empty gives the default destination.
    cups_dest_t* achar(const QString& nome) const {
        // An empty name asks CUPS for the default destination found among these entries.
        if (nome.isEmpty()) return cupsGetDest(nullptr, nullptr, n_, lista_);
        // The split is at the first "/": "fila1/a" gives queue "fila1" and instance "a". "fila1/"
        // gives an empty instance, passed as null, so the queue's main entry is found.
        const int barra = nome.indexOf(u'/');
        const QByteArray fila = (barra < 0 ? nome : nome.left(barra)).toUtf8();
        const QByteArray instancia = barra < 0 ? QByteArray() : nome.mid(barra + 1).toUtf8();
        // The returned pointer points into lista_ and is valid only while this object lives.
        return cupsGetDest(fila.constData(), instancia.isEmpty() ? nullptr : instancia.constData(), n_, lista_);
    }
    int quantos() const { return n_; }
    const cups_dest_t& operator[](int i) const { return lista_[i]; }

private:
    cups_dest_t* lista_ = nullptr;
    int n_ = 0;
};

// Rebuilds the "queue/instance" form that achar accepts.
QString nomeDe(const cups_dest_t& d) {
    QString nome = QString::fromUtf8(d.name);
    if (d.instance) nome += u'/' + QString::fromUtf8(d.instance);
    return nome;
}

// Always returns false so callers can write return falhar(...). A null erro just drops the
// message.
bool falhar(QString* erro, const QString& motivo) {
    if (erro) *erro = motivo;
    return false;
}

QString ultimoErroCups() { return QString::fromUtf8(cupsLastErrorString()); }

}  // namespace

bool ehCaminhoLocal(const QString& destino) { return destino.startsWith(u'/'); }

// The order is look up, create job, start document, write, finish. Any failure after the job
// exists cancels it.
bool enviarParaFila(const QByteArray& dados, const QString& fila, const QString& titulo, QString* erro) {
    const Destinos destinos;
    const cups_dest_t* dest = destinos.achar(fila);
    if (!dest) {
        if (fila.isEmpty()) return falhar(erro, QStringLiteral("Nenhuma impressora padrão configurada."));
        return falhar(erro, QStringLiteral("Impressora não encontrada: ") + fila);
    }
    const QString nome = nomeDe(*dest);
    const QByteArray tituloUtf8 = (titulo.isEmpty() ? QStringLiteral("Documento") : titulo).toUtf8();

    // The ESC/P bytes go untouched: the document format set below keeps the queue's filters away from them.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, dest->name, tituloUtf8.constData(), 0, nullptr);
    // cupsCreateJob returns 0 when the job could not be created.
    if (job == 0)
        return falhar(erro, QStringLiteral("Falha ao enviar para a impressora %1: %2").arg(nome, ultimoErroCups()));

    // Cancelling keeps an unfinished job from staying in the queue. dest is captured by reference
    // and stays valid because destinos lives to the end of the function.
    const auto abandonar = [&](const QString& motivo) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, dest->name, job, 0);
        return falhar(erro, QStringLiteral("Falha ao enviar para a impressora %1: %2").arg(nome, motivo));
    };
    // The final 1 marks this as the job's last document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, dest->name, job, tituloUtf8.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE)
        return abandonar(ultimoErroCups());
    // Empty data skips the write, so the job finishes with a zero-length document.
    if (!dados.isEmpty()
        && cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), static_cast<size_t>(dados.size()))
               != HTTP_STATUS_CONTINUE)
        return abandonar(ultimoErroCups());
    // Any IPP status other than OK counts as a failure and cancels the job.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, dest->name) != IPP_STATUS_OK) return abandonar(ultimoErroCups());
    return true;
}

// Each instance appears as its own "queue/instance" entry beside its queue.
QStringList filas() {
    const Destinos destinos;
    QStringList nomes;
    for (int i = 0; i < destinos.quantos(); ++i) nomes << nomeDe(destinos[i]);
    return nomes;
}

QString filaPadrao() {
    const Destinos destinos;
    const cups_dest_t* dest = destinos.achar({});
    return dest ? nomeDe(*dest) : QString();
}

}  // namespace orvia::print::plataforma
