#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"

class QComboBox;
class Query;
class SocketNFe;

/// One entry of a tax-code list: the code, its name and "code - name" as the combos show it.
struct ItemCodigo
{
    QString codigo;
    QString nome;
    QString codNom;
};
using ListaCodigos = QList<ItemCodigo>;

/// The program's command line as far as the connection cares, and whether a debugger runs it.
struct ArgumentosConexao
{
    QString programa;      ///< argument 0
    QString primeiro;      ///< the first argument (key of a login.txt entry, "senhaNova", "remoto")
    bool depurador = false;
};

/// The parameters of dbMain: the server of login.txt (gServidor) or the profile's, the given
/// user (else the profile's, else SYSDBA), the password the arguments choose, the profile's role.
ConnectionParams ParametrosConexao(const ConnectionProfile &perfil, const ArgumentosConexao &a,
                                   const QString &usuario, bool primeiraConexao);

/// The two database passwords of the connection profile.
struct SenhasBanco
{
    QString padrao;
    QString alternativa;
};

/// What login.txt says for a key: the server (as written) and the window-title suffix.
struct EntradaLoginTxt
{
    bool encontrada = false;
    QString servidor;
    QString sufixoTitulo;
};

/// Password of one opening of dbMain: the default one, the alternative one when the program
/// or the first argument is "senhaNova" (any case); at the first connection without a first
/// argument, the alternative one under a debugger.
QString EscolheSenhaConexao(const ArgumentosConexao &a, bool primeiraConexao, const SenhasBanco &s);
/// gSenhaBanco: under a debugger the alternative one unless the first argument is "remoto";
/// then the alternative one when the first argument is exactly "senhaNova".
QString EscolheSenhaBanco(const ArgumentosConexao &a, const SenhasBanco &s);
/// The last line of login.txt that contains the key (any case): the server between "##" and
/// "@@", the caption (upper case) between the first "@@" and the next.
EntradaLoginTxt LeEntradaLoginTxt(const QStringList &linhas, const QString &chave);
/// True when a debugger is attached (TracerPid of /proc/self/status).
bool ExecutandoSobDepurador();

/// The data module: the shared connection dbMain and the queries every form shares.
class TfmManGDB : public QObject
{
    Q_OBJECT
public:
    /// When the module makes its first connection of dbMain.
    enum class PrimeiraConexao {
        AoCriar, ///< at its creation, with the profile's user
        NoLogin, ///< none of its own: the login's (ConectaDbMain with the person's user) is the first
    };
    /// Connects dbMain with the profile and the command line, then finishes the module's
    /// creation. Throws DbError when the connection fails (nothing is left open).
    TfmManGDB(const ConnectionProfile &perfil, const ArgumentosConexao &argumentos, QObject *parent = nullptr);
    /// With PrimeiraConexao::NoLogin the module is made without touching the database: login.txt
    /// is read (the login needs its server), and the code lists wait for the login's connection.
    TfmManGDB(const ConnectionProfile &perfil, const ArgumentosConexao &argumentos, PrimeiraConexao quando,
              QObject *parent = nullptr);
    ~TfmManGDB() override;

    /// (Re)opens dbMain as the user (empty: the profile's user), on gServidor when login.txt
    /// named one, else on the profile's server; the password follows EscolheSenhaConexao.
    /// The first call of the run also reads login.txt. Throws DbError.
    /// Connects dbMain under the user's login (the profile's first account when empty), with
    /// the database password, or with the person's own password when one is given (the
    /// profile's personal accounts).
    void ConectaDbMain(const QString &usuario = {}, const QString &senhaPessoal = {});

    /// " select " + campo + " From " + tabela + " Where 1 = 1 and " + condicao (or sql when
    /// given): the first column of the first row as text (dates dd/MM/yyyy, floats "0,00",
    /// integers "0"); empty when a part is blank (no query runs) or no row comes back.
    QString BuscaSimples(const QString &tabela, const QString &campo, const QString &condicao,
                         const QString &sql = {});
    /// The same as an integer, 0 when blank or no row.
    int BuscaSimplesInt(const QString &tabela, const QString &campo, const QString &condicao,
                        const QString &sql = {});
    /// The SQL text BuscaSimples runs, or empty when a part is blank.
    static QString SqlBuscaSimples(const QString &tabela, const QString &campo, const QString &condicao,
                                   const QString &sql = {});
    /// Number of statements BuscaSimples/BuscaSimplesInt ran (for tests).
    int consultasExecutadas() const { return m_consultas; }

    /// Reloads the company globals from GerEmp; nothing changes when there is no such company.
    void DadosEmpresa(int codEmp);

    void CarregaCboICMS(bool simplesNacional, const QString &tipo);
    void CarregaCboIPI(const QString &tipoOperacao);
    void CarregaCboPIS();
    void CarregaCboCOF();
    /// The tax-code lists the Cbo functions keep, read without the module: the ICMS situations
    /// (kind "B": the codes from 100 up for the Simples Nacional, below 100 otherwise, by code;
    /// another kind: every code by its number), the IPI, PIS and COFINS situations by SIGNFE.
    /// Throw DbError.
    static ListaCodigos ListaCboICMS(bool simplesNacional, const QString &tipo);
    static ListaCodigos ListaCboIPI();
    static ListaCodigos ListaCboPIS();
    static ListaCodigos ListaCboCOF();
    void CarregaCboUnd(QStringList &lista);

    const ListaCodigos &SQLST2() const { return m_st2; }
    const ListaCodigos &SQLIPI() const { return m_ipi; }
    const ListaCodigos &SQLPIS() const { return m_pis; }
    const ListaCodigos &SQLCOF() const { return m_cof; }
    /// Fills a combo with "code - name" texts, the code as item data.
    static void PreencheCombo(QComboBox *combo, const ListaCodigos &lista);

    /// Writes the dataset's cached updates (a record in edit is posted first) in one transaction
    /// of dbMain and commits. On error the transaction is rolled back, the updates stay cached,
    /// a record that was being edited is in edit again, and the error is raised again.
    bool applyUpdates(Query &dataset);
    bool applyUpdatesQuery(Query &dataset) { return applyUpdates(dataset); }

    /// The server text of the alias "IVask" (main) or "IVaskUsu" (users), at most 255 characters.
    QString retornaCaminho(const QString &alias) const;

    /// Reads PathXML, PathDanfe, PathRetorno of NFeQuarvel2.ini [Geral] in the settings folder;
    /// the NF-e socket stores the files the service streams in the DANFE and reply folders.
    void LePastasNFe();
    QString pathXML() const { return m_pathXML; }
    QString pathDanfe() const { return m_pathDanfe; }
    QString pathRetorno() const { return m_pathRetorno; }

    bool ImpressoraPadraoMatricial() const { return true; }
    void CheckExecutavelAtu() {}

    /// The NF-e service socket (CliSocket, TimeSocket), alive as long as the module.
    SocketNFe *socketNFe() const { return m_socket; }
    /// Reads the socket's settings (Config.ini [SERVNFE]) and connects when they enable the
    /// service. The module's creation calls it; without Config.ini it leaves the socket as it is
    /// and says nothing, since the service is optional and the file may not exist at all.
    void ConfiguraSocketNFe();
    /// Connects the socket when the settings enable the service and it is not connected.
    void ConectaSocket();

    const ConnectionProfile &perfil() const { return m_perfil; }
    const ArgumentosConexao &argumentos() const { return m_argumentos; }

    /// Config.ini [Geral] "LePastasNFe" = "Sim": the builds that serve the NF-e socket read the
    /// NF-e program's folders at start.
    static bool LePastasNFeAoIniciar();

signals:
    /// dbMain was (re)opened by ConectaDbMain.
    void conectado();

private:
    static ListaCodigos carregaLista(const QString &sql);
    /// The code lists as the module keeps them before the editors ask for theirs.
    void carregaListasIniciais();
    void leLoginTxt();

    ConnectionProfile m_perfil;
    ArgumentosConexao m_argumentos;
    ListaCodigos m_st2, m_ipi, m_pis, m_cof;
    bool m_listasLidas = false;
    QString m_pathXML, m_pathDanfe, m_pathRetorno;
    int m_consultas = 0;
    SocketNFe *m_socket = nullptr;
};
