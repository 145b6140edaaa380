#include "print/SaidaRaw.h"

#include "core/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace orvia::print {

namespace {

QString caminhoDe(const QString& destino) {
    if (!destino.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) return destino;
    const QString local = QUrl(destino).toLocalFile();
    return local.isEmpty() ? destino.mid(5) : local;
}

bool falhar(QString* erro, const QString& motivo) {
    if (erro) *erro = motivo;
    return false;
}

bool gravarEmCaminho(const QByteArray& dados, const QString& caminho, QString* erro) {
    if (caminho.isEmpty()) return falhar(erro, QStringLiteral("Caminho de impressão vazio."));
    const QFileInfo info(caminho);
    if (info.isDir())
        return falhar(erro, QStringLiteral("Não foi possível gravar em %1: é uma pasta.").arg(caminho));
    // A printer device or a pipe cannot be replaced by renaming a temporary file over it: it is written in place.
    // An ordinary file (a capture of the job) is replaced whole, so a reader never sees half a job.
    if (info.exists() && !info.isFile()) {
        QFile dispositivo(caminho);
        const QString falha = QStringLiteral("Não foi possível gravar em %1: %2");
        if (!dispositivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return falhar(erro, falha.arg(caminho, dispositivo.errorString()));
        if (dispositivo.write(dados) != dados.size())
            return falhar(erro, falha.arg(caminho, dispositivo.errorString()));
        return true;
    }
    QString motivo;
    if (!writeFileAtomically(caminho, dados, &motivo))
        return falhar(erro, QStringLiteral("Não foi possível gravar em %1: %2").arg(caminho, motivo));
    return true;
}

}  // namespace

bool destinoEhCaminho(const QString& destino) {
    return destino.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) || plataforma::ehCaminhoLocal(destino);
}

bool enviarRaw(const QByteArray& dados, const QString& destino, const QString& titulo, QString* erro) {
    const QString nome = destino.trimmed();
    if (destinoEhCaminho(nome)) return gravarEmCaminho(dados, caminhoDe(nome), erro);
    return plataforma::enviarParaFila(dados, nome, titulo, erro);
}

QStringList impressorasDisponiveis() { return plataforma::filas(); }

QString impressoraPadrao() { return plataforma::filaPadrao(); }

}  // namespace orvia::print
