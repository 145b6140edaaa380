#pragma once
// A counter screen on a copy of the demo store, opened by VENDEDOR (store 002, counter right A44), driven with the
// keys a salesperson presses; message boxes are answered by the test.
#include "counter/ListaDav.h"
#include "counter/TFormBalcao_Orca.h"
#include "db/DataModule.h"
#include "print/DocumentoTexto.h"
#include "print/ImpressoraTexto.h"
#include "ui/ScreenHost.h"
#include "ui/Session.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace orvia::test {

class BalcaoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db::TDM::setInstance(&dm);
        ui::Session s;
        s.usuario = QStringLiteral("VENDEDOR");
        s.loja = QStringLiteral("002");
        s.flags[43] = QLatin1Char('S');
        ui::Session::definirAtual(s);
        counter::TFormBalcao_Orca::definirIpEstacao(QStringLiteral("10.0.0.7"));
        // What the counter prints reaches the test instead of the preview: `aoImprimir` sees each document (and
        // may throw, as a printer that fails would).
        print::setSaidaTextoSink([this](const print::DocumentoTexto& d, const print::ChamadaDispositivo& c, QString*) {
            if (aoImprimir) aoImprimir(d, c);
            return true;
        });
    }
    void TearDown() override {
        tela.reset();
        print::setSaidaTextoSink({});
        counter::TFormBalcao_Orca::aberturas() = {};
        ui::ScreenHost::instance().setRunner({});
        db::TDM::setInstance(nullptr);
        ui::Session::definirAtual(ui::Session{});
    }
    void abrir() {
        tela = std::make_unique<counter::TFormBalcao_Orca>();
        tela->show();
        QApplication::setActiveWindow(tela.get());
    }
    // Types a code (and a quantity first, when given) and presses Enter in the code field.
    void entrar(const QString& codigo, const QString& qtd = {}) {
        if (!qtd.isEmpty()) tela->Edit2()->setText(qtd);
        tela->Edit1()->setFocus();
        tela->Edit1()->setText(codigo);
        QTest::keyClick(tela->Edit1(), Qt::Key_Return);
    }
    db::RecordSet& lista() { return tela->lista(); }
    // A printed DAV as "number title" (the job is named after the number; the title heads the first page).
    static QString davImpresso(const print::DocumentoTexto& d, const print::ChamadaDispositivo& c) {
        static const QRegularExpression cabecalho(QStringLiteral("DOCUMENTO AUXILIAR DE VENDA (\\S+)"));
        for (const QString& linha : d.paginas().value(0))
            if (const auto m = cabecalho.match(linha); m.hasMatch()) return c.titulo + u' ' + m.captured(1);
        return c.titulo + QStringLiteral(" <sem título>");
    }
    QString mostrados() const { return msgs.shown.join(QLatin1Char('|')); }

    TempStore store;
    Workstation work{store.databasePath()};
    ScriptedMessages msgs;
    db::TDM dm;
    std::unique_ptr<counter::TFormBalcao_Orca> tela;
    std::function<void(const print::DocumentoTexto&, const print::ChamadaDispositivo&)> aoImprimir;
};

}  // namespace orvia::test
