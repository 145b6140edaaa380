#pragma once
// Every key the workstation keeps in its settings files, with file, section and default, and the connection
// settings sections. Files are opened, read and closed by each call: nothing is cached here.
#include <QString>

namespace orvia::settings {

struct Key {
    const char* file;
    bool programFolder;  // false: the working folder
    const char* section;
    const char* key;
    const char* def;
    bool neverWritten = false;  // read-or-create only reads it, write() refuses it
};

// File names, spelled exactly as the stores' tools spell them.
inline constexpr const char* kChaveIni = "CHAVE.Ini";
inline constexpr const char* kConnectionsIni = "dbxconnections.ini";
inline constexpr const char* kCxIni = "CX.Ini";
inline constexpr const char* kCxgIni = "CXG.Ini";
inline constexpr const char* kCotIni = "COT.Ini";
inline constexpr const char* kCxmIni = "CXM.Ini";
inline constexpr const char* kServerxIni = "SERVERX.Ini";
inline constexpr const char* kCftIni = "CFT.Ini";
inline constexpr const char* kIpxIni = "IPX.Ini";
inline constexpr const char* kDatabaseFile = "ORVIA.FDB";

// Connection sections.
inline constexpr const char* kMainConnection = "FBConnection";
inline constexpr const char* kBranchConnection = "FBConnection2";
inline constexpr const char* kPhotoConnection = "FBConnection3";

// Local record-set files in the program folder.
inline constexpr const char* kStoreIdentityFile = "DLL2.xlm";
inline constexpr const char* kWorkListFile = "Orcamento.xlm";
inline constexpr const char* kWorkListSnapshotFile = "Orcamento2.xml";
inline constexpr const char* kLastWorkListFile = "Orcamento2.xlm";
inline constexpr const char* kInstalmentsFile = "VENC.xlm";
inline constexpr const char* kImportListFile = "PED_E.xlm";
inline constexpr const char* kExportListFile = "PED_E2.xlm";
inline constexpr const char* kOrderCheckFile = "CONFPED.xlm";
inline constexpr const char* kBranchStockFile = "NIV.xlm";
inline constexpr const char* kLabelsFile = "EAN14.xlm";

// CHAVE.Ini of the working folder, section HABILITA.
inline constexpr Key kQuant1{kChaveIni, false, "HABILITA", "QUANT1", "0"};
inline constexpr Key kNivelEstoque{kChaveIni, false, "HABILITA", "NIVEL_ESTOQUE", "0"};
inline constexpr Key kImpPedExtrato{kChaveIni, false, "HABILITA", "IMP_PED_EXTRATO", "0"};
inline constexpr Key kImpCodigo{kChaveIni, false, "HABILITA", "IMP_CODIGO", "0"};
inline constexpr Key kImpPedLx300{kChaveIni, false, "HABILITA", "IMP_PED_LX300", "0"};
inline constexpr Key kImpRedeExtrato{kChaveIni, false, "HABILITA", "IMP_REDE_EXTRATO", "NOME DA IMPRESSORA DE EXTRATO"};
inline constexpr Key kImpRedeCodigo{kChaveIni, false, "HABILITA", "IMP_REDE_CODIGO", "NOME DA IMPRESSORA DE PEDIDO"};
inline constexpr Key kImpRedeLx300{kChaveIni, false, "HABILITA", "IMP_REDE_LX300",
                                   "NOME DA IMPRESSORA DE PEDIDO LX300"};
inline constexpr Key kImpPedLaser{kChaveIni, false, "HABILITA", "IMP_PED_LASER", "0"};
inline constexpr Key kReimprimePedCaixa{kChaveIni, false, "HABILITA", "REIMPRIME_PED_CAIXA", "0"};
inline constexpr Key kCartaoBalcao{kChaveIni, false, "HABILITA", "CARTAO_BALCAO", "0"};
inline constexpr Key kCpp{kChaveIni, false, "HABILITA", "CPP", "0"};
inline constexpr Key kSimplesNacional{kChaveIni, false, "HABILITA", "SIMPLES_NACIONAL", "0"};
inline constexpr Key kNcmFixo{kChaveIni, false, "HABILITA", "NCM_FIXO", ""};
// Filled in by an outside tool; the program only reads it.
inline constexpr Key kNumCupom{kChaveIni, false, "HABILITA", "NUMCUPOM", "", true};
inline constexpr Key kResolucao{kChaveIni, false, "HABILITA", "RESOLUCAO", "1"};
inline constexpr Key kWatsapp{kChaveIni, false, "HABILITA", "WATSAPP", ""};
// Counter: the factor of the coded cost shown to staff; the chain's own documents (CPF/CNPJ, separated by ";",
// empty = the stores of ACESSO_LOJAS), the branches' documents and the house salesperson that sells to them.
inline constexpr Key kFatorCusto{kChaveIni, false, "HABILITA", "FATOR_CUSTO", "2"};
inline constexpr Key kDocumentosProprios{kChaveIni, false, "CONTA_CASA", "DOCUMENTOS", ""};
inline constexpr Key kDocumentosFiliais{kChaveIni, false, "CONTA_CASA", "DOCUMENTOS_FILIAIS", ""};
inline constexpr Key kVendedorCasa{kChaveIni, false, "CONTA_CASA", "VENDEDOR", "KORI"};

// CHAVE.Ini of the working folder, other sections.
inline constexpr Key kImprime2Vias{kChaveIni, false, "IMPRESSORA_NF", "IMPRIME_2VIAS", "0"};
inline constexpr Key kImprimeAutomatico{kChaveIni, false, "IMPRESSORA_NF", "IMPRIME_AUTOMATICO", "0"};
inline constexpr Key kImprimeDestino{kChaveIni, false, "IMPRESSORA_NF", "IMPRIME_DESTINO", "0"};
inline constexpr Key kModeloEtq{kChaveIni, false, "ETIQUETA", "MODELO_ETQ", "etqPpla"};

// CHAVE.Ini of the program folder.
inline constexpr Key kCorTela{kChaveIni, true, "HABILITA", "COR_TELA", "16760445"};

// Counter discounts: the two fixed release codes of the discount calculator (working folder), the standing
// value-discount code and the final-value code.
inline constexpr Key kCodigoDescontoFixo{kChaveIni, false, "LIBERACAO", "CODIGO_DESCONTO_FIXO", "*"};
inline constexpr Key kCodigoValorFinal{kChaveIni, false, "LIBERACAO", "CODIGO_VALOR_FINAL", "#"};

// The central photo server of the products (its database server host, "host" or "host/port", and the database
// path there); CFT.Ini only carries them while the connection opens.
inline constexpr Key kFotoServidor{kChaveIni, false, "FOTOS", "SERVIDOR", ""};
inline constexpr Key kFotoBanco{kChaveIni, false, "FOTOS", "BANCO", ""};

// IPX.Ini: the whole Database value of the order-sending connection.
inline constexpr Key kIpxIp{kIpxIni, false, "HABILITA", "IP", "0"};

QString filePath(const Key& key);
// The file's value, or the default when the file, section or key is missing.
QString read(const Key& key);
// The file's value; when empty, the default is written into the file first (keys marked neverWritten
// are only read).
QString readOrCreate(const Key& key);
// False for keys marked neverWritten or when the file cannot be written.
bool write(const Key& key, const QString& value);
// readOrCreate(key) == "1", the switches' meaning of "on".
bool isOn(const Key& key);
// readOrCreate(key) as a whole number; fallback when it is not one.
qlonglong number(const Key& key, qlonglong fallback);

// Connection parameters in the order they are written.
struct ConnectionParams {
    QString driverName;
    QString database;
    QString roleName;
    QString userName;
    QString password;
    QString serverCharSet;
    QString sqlDialect;
    QString errorResourceFile;
    QString localeCode;
    QString blobSize;
    QString commitRetain;
    QString waitOnLocks;
    QString isolationLevel;
    QString trimChar;
    QString lockTimeout;  // seconds a statement waits for a locked record before failing
};

// Values in effect where dbxconnections.ini gives none. The password is left empty: it comes from the
// protected setting, never from this code or these files.
ConnectionParams builtInMainConnection();
// defaults, with every non-empty value of the file's section laid over it.
ConnectionParams loadConnection(const QString& path, const QString& section, const ConnectionParams& defaults);
// Replaces the section with the parameters in their fixed order. Password is always written empty so the
// database password never sits in clear text on disk.
bool writeConnection(const QString& path, const QString& section, const ConnectionParams& params);

}  // namespace orvia::settings
