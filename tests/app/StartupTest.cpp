#include "app/LoginForm.h"
#include "app/Startup.h"
#include "app/StoreIdentity.h"
#include "core/Paths.h"
#include "db/DataModule.h"
#include "db/RecordSetFile.h"
#include "support/DbFixture.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

using namespace orvia;
using namespace orvia::app;

// Qt's own buttons and dialogs come with the distribution's translations, loaded at start-up.
TEST(Startup, QtsOwnButtonsSpeakPortuguese) {
    ASSERT_TRUE(carregarTraducoesQt()) << "pacote de traduções do Qt não instalado (qt6-translations-l10n)";
    QDialogButtonBox caixa(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(caixa.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(caixa.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salvar"));
}

// A store identity written by a newer program is kept whole beside the new empty one, and the start-up says so.
TEST(Startup, NewerStoreIdentityIsKeptAsideAndTold) {
    test::TempStore store;
    test::Workstation work{store.databasePath()};
    test::ScriptedMessages msgs;
    const QString path = paths::programFile(QStringLiteral("DLL2.xlm"));
    db::RecordSet identidade(StoreIdentity::layout());
    ASSERT_TRUE(db::saveToFile(identidade, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    bytes[9] = 2;  // the next format version
    f.seek(0);
    f.write(bytes);
    f.close();

    {
        Startup s = iniciar();
        ASSERT_EQ(msgs.shown.size(), 1) << msgs.shown.join(u'|').toStdString();
        EXPECT_TRUE(msgs.shown[0].contains(QStringLiteral("versão mais nova"))) << msgs.shown[0].toStdString();
    }
    const QStringList aside = QDir(work.path()).entryList({QStringLiteral("DLL2.xlm.novo-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(work.filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bytes);
    db::TDM::setInstance(nullptr);
}
