#pragma once
// Raw printer jobs: bytes already in the printer's own language (ESC/P) go to a spooler queue untouched, or straight
// to a device or file. Nothing here converts or renders.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvia::print {

// Sends dados as one job named titulo. destino is a spooler queue name ("queue" or "queue/instance"), a device or
// file path ("/dev/usb/lp0", "file:/tmp/saida.prn"), or empty for the spooler's default queue. Returns false with
// a readable Portuguese reason in erro: "Nenhuma impressora padrão configurada.", "Impressora não encontrada: " +
// the name, or why the spooler or the file refused the job. Never throws.
bool enviarRaw(const QByteArray& dados, const QString& destino, const QString& titulo, QString* erro = nullptr);

// Whether destino is written directly (a path) rather than handed to the spooler.
bool destinoEhCaminho(const QString& destino);

// The spooler's queues ("queue" or "queue/instance") and its default one (empty when none); for printer choosers.
QStringList impressorasDisponiveis();
QString impressoraPadrao();

namespace plataforma {
// The platform's spooler and path conventions; one implementation per platform.
bool ehCaminhoLocal(const QString& destino);
bool enviarParaFila(const QByteArray& dados, const QString& fila, const QString& titulo, QString* erro);
QStringList filas();
QString filaPadrao();
}  // namespace plataforma

}  // namespace orvia::print
