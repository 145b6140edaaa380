#include "counter/ImpressaoBalcao.h"

#include "counter/TFormBalcao_Orca.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "print/ImpressoraTexto.h"
#include "ui/Guarda.h"
#include "ui/Messages.h"

#include <QThread>

namespace orvia::counter {

namespace {
std::function<DadosLoja()>& fonteLoja() {
    static std::function<DadosLoja()> f;
    return f;
}
}  // namespace

void definirDadosLoja(std::function<DadosLoja()> fonte) { fonteLoja() = std::move(fonte); }

DadosLoja dadosLoja() { return fonteLoja() ? fonteLoja()() : DadosLoja{}; }

void imprimirNoBalcao(TFormBalcao_Orca* tela, const QString& numero, const QString& titulo) {
    const EstadoBalcao& e = tela->estado();
    db::Connection& c = db::TDM::instance().conexao();
    const QString impressora = e.IMP_PED_LX300 == QLatin1String("1") ? e.IMP_REDE_LX300 : QString();
    const DadosLoja loja = fonteLoja() ? fonteLoja()() : DadosLoja{};
    const QString destino = e.IMPRIME_DESTINO.trimmed();
    const bool automatico = e.IMPRIME_AUTOMATICO == QLatin1String("1");
    const bool laser = e.IMP_PED_LASER != QLatin1String("0");
    imprimirDav(
        c, numero, titulo, e.PG, loja, impressora,
        [&](print::DocumentoTexto& doc) {
            print::ImpressoraTexto imp(doc.config());
            imp.documento() = doc;
            imp.definirTitulo(numero);
            // An order the preview prints goes to the print station instead, when the workstation says so.
            // Both hooks run from the preview's events and reach the database: each runs under the guard, so a
            // server error is a message and the preview stays usable. A queue that failed prints nothing here.
            imp.aoAbrirPrevia = [&] {
                ui::protegido(tela, [&] {
                    if (!automatico || !vaiParaFila(c, numero)) return;
                    if (ui::messages().question(tela, QStringLiteral("Confirma para imprimir?")))
                        enfileirar(c, numero, QStringLiteral("0"), destino);
                });
            };
            imp.antesDeImprimir = [&] {
                bool imprimeAqui = false;
                ui::protegido(tela, [&] {
                    if (laser || !vaiParaFila(c, numero)) {
                        imprimeAqui = true;
                        return;
                    }
                    enfileirar(c, numero, QStringLiteral("0"), destino);
                    QThread::msleep(100);
                });
                return imprimeAqui;
            };
            imp.concluir(tela);
        },
        [tela](const QString& mensagem) { ui::messages().info(tela, mensagem); });
}

void enfileirarNoBalcao(TFormBalcao_Orca*, const QString& numero) {
    enfileirar(db::TDM::instance().conexao(), numero);
}

}  // namespace orvia::counter
