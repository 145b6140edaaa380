#pragma once
// The chat sender ("Envio Watsapp"), the web links ("Internet") and the route map ("Gerando Mapas Ponto a
// Ponto"). Each opens addresses in the system's default browser.
#include "db/RecordSet.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;

namespace orvia::db {
class Connection;
}

namespace orvia::messaging {

class TForm_Watsapp : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Watsapp(db::Connection& conexao, QWidget* parent = nullptr);
    static void abrir(QWidget* parent);
    bool EnviarMensagem();
    bool EnviarLocalizacao();
    QLineEdit* E_Numero() const { return numero_; }
    QLineEdit* E_Mensagem() const { return mensagem_; }

private:
    bool enviar(const QString& texto);
    db::Connection& conexao_;
    QLineEdit* numero_;
    QLineEdit* mensagem_;
};

class TForm_Internet : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Internet(db::Connection& conexao, QWidget* parent = nullptr);
    static void abrir(QWidget* parent);
    bool AbrirSite();
    bool Home();
    QLineEdit* E_Site() const { return site_; }
    QListWidget* Sites() const { return sites_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    db::Connection& conexao_;
    QLineEdit* site_;
    QListWidget* sites_;
};

class TForm_Mapa : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Mapa(QWidget* parent = nullptr);
    static void abrir(QWidget* parent);
    // The store's address as the store identity holds it; set at start-up.
    static std::function<QString()>& enderecoLoja();

    bool TracarRoteiro();
    bool Imprimir();
    void PesquisarCliente();
    QLineEdit* E_Origem() const { return origem_; }
    QLineEdit* E_Destino() const { return destino_; }
    static QString arquivoMapa();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool gerar(bool imprimir);
    QLineEdit* origem_;
    QLineEdit* destino_;
};

}  // namespace orvia::messaging
