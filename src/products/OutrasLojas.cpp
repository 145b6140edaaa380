/*
 * Fills the quick search's table of openers with three callbacks: stock by branch, product photos
 * and supplier search. Each callback asks ScreenHost to open a window under that window's screen
 * name, passing a factory that builds it. Each factory is given the search window as parent. The
 * supplier window also gets a callback that writes the chosen CNPJ back into the search's
 * supplier-code field.
 */
#include "products/OutrasLojas.h"

#include "db/DataModule.h"
#include "products/TForm_FotoProduto.h"
#include "products/TForm_Nivel_EstFilial.h"
#include "products/TForm_PFornecedor.h"
#include "products/TForm_PRapida.h"
#include "ui/ScreenHost.h"

#include <QLineEdit>
#include <QPointer>

namespace orvia::products {

void instalarOutrasLojas() {
    auto& a = TForm_PRapida::aberturas();
    a.estoqueFiliais = [](TForm_PRapida* p) {
        // The code is read when the action fires and captured by value, so the factory builds the
        // window for that product even if it runs after the selection changed.
        const QString codigo = p->codBarrasAtual();
        ui::ScreenHost::instance().open(TForm_Nivel_EstFilial::nomeTela(), [p, codigo] {
            return new TForm_Nivel_EstFilial(db::TDM::instance().conexao(), codigo, p);
        });
    };
    a.fotos = [](TForm_PRapida* p) {
        const QString codigo = p->codBarrasAtual();
        ui::ScreenHost::instance().open(TForm_FotoProduto::nomeTela(),
                                        [p, codigo] { return new TForm_FotoProduto(codigo, p); });
    };
    a.pesquisaFornecedor = [](TForm_PRapida* p) {
        // The QPointer turns null once the search window is destroyed, so the selection callback
        // below then returns without touching it.
        QPointer<TForm_PRapida> pesquisa(p);
        ui::ScreenHost::instance().open(TForm_PFornecedor::nomeTela(), [p, pesquisa] {
            return new TForm_PFornecedor(
                db::TDM::instance().conexao(),
                [pesquisa](const QString& cnpj) {
                    if (!pesquisa) return;
                    // The chosen CNPJ replaces the supplier-code field's text, and focus moves
                    // there so the user can go on from that field.
                    QLineEdit* campo = pesquisa->campo(Chave::CodigoFornecedor);
                    campo->setText(cnpj);
                    campo->setFocus();
                },
                p);
        });
    };
}

}  // namespace orvia::products
