#include "app/Startup.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>

using namespace orvia::app;

// Qt's own buttons and dialogs come with the distribution's translations, loaded at start-up.
TEST(Startup, QtsOwnButtonsSpeakPortuguese) {
    ASSERT_TRUE(carregarTraducoesQt()) << "pacote de traduções do Qt não instalado (qt6-translations-l10n)";
    QDialogButtonBox caixa(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(caixa.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(caixa.button(QDialogButtonBox::Save)->text(), QStringLiteral("Salvar"));
}
