/*
 * Opens the program's shared database connection and looks after what depends on it: the server
 * named in login.txt, the passwords, the tax-code lists and the NF-e socket. Free functions work
 * out the connection parameters from the profile and the command line; ConectaDbMain then closes,
 * opens, loads the lists if a login still needs them, wakes the socket and emits conectado.
 * Results of login.txt pass through globals, so that file has to be read before the parameters are
 * built. The lookups, list queries and update writing further down all run on the connection
 * opened here.
 */
#include "services/TfmManGDB.h"

#include <cmath>

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/Application.h"
#include "services/Funcoes.h"
#include "services/Globais.h"
#include "services/Replicacao.h"
#include "services/SocketNFe.h"

QString EscolheSenhaConexao(const ArgumentosConexao &a, bool primeiraConexao, const SenhasBanco &s)
{
    const auto ehSenhaNova = [](const QString &t) {
        return t.compare(QLatin1String("senhaNova"), Qt::CaseInsensitive) == 0;
    };
    QString senha = ehSenhaNova(a.programa) || ehSenhaNova(a.primeiro) ? s.alternativa : s.padrao;
    // This rule overrides the one above. With program "senhaNova", a blank first argument and no
    // debugger, the first connection uses the default password and every later one the
    // alternative.
    if (primeiraConexao && TrimTexto(a.primeiro).isEmpty())
        senha = a.depurador ? s.alternativa : s.padrao;
    return senha;
}

QString EscolheSenhaBanco(const ArgumentosConexao &a, const SenhasBanco &s)
{
    QString senha = s.padrao;
    if (a.depurador)
        senha = a.primeiro == QLatin1String("remoto") ? s.padrao : s.alternativa;
    // Applied last, so it wins with or without a debugger. Unlike EscolheSenhaConexao, the
    // comparison respects case and ignores the program name: "SENHANOVA" without a debugger gives
    // the default password here and the alternative one there.
    if (a.primeiro == QLatin1String("senhaNova"))
        senha = s.alternativa;
    return senha;
}

ConnectionParams ParametrosConexao(const ConnectionProfile &perfil, const ArgumentosConexao &a,
                                   const QString &usuario, bool primeiraConexao)
{
    ConnectionParams p;
    // gServidor is filled by leLoginTxt, which therefore has to run before this function.
    p.server = gServidor.isEmpty() ? perfil.servidor : gServidor;
    // A user made only of blanks counts as none, but any other is passed on exactly as given,
    // outer blanks included.
    p.user = TrimTexto(usuario).isEmpty() ? perfil.usuario : usuario;
    if (TrimTexto(p.user).isEmpty())
        p.user = QStringLiteral("SYSDBA");
    p.password = EscolheSenhaConexao(a, primeiraConexao, {perfil.senhaPadrao, perfil.senhaAlternativa});
    p.role = perfil.papel;
    p.lockTimeout = perfil.esperaBloqueio;
    // "TempoComando" of the profile's [IVask]: seconds one call to a server may take.
    p.statementTimeout = IniFile(ConnectionProfile::fileName())
                             .readInteger(QStringLiteral("IVask"), QStringLiteral("TempoComando"), ConnectionParams::defaultStatementTimeout());
    return p;
}

// With key "loja", the line "LOJA##srv:/dados/Base.fdb@@Matriz@@" gives server
// "srv:/dados/Base.fdb" and title suffix " [ MATRIZ ] ": the server starts at position 6 and is 19
// characters long, and the caption starts at 27. A blank key finds nothing, since an empty text
// would match every line.
EntradaLoginTxt LeEntradaLoginTxt(const QStringList &linhas, const QString &chave)
{
    EntradaLoginTxt r;
    const QString chaveMaiuscula = chave.toUpper();
    if (TrimTexto(chave).isEmpty())
        return r;
    QString servidor, legenda;
    // The loop does not stop at a match: each later one overwrites both values. The key may stand
    // anywhere in the line, so "loja" also matches a line starting with "LOJA2".
    for (const QString &original : linhas) {
        // Positions are found in this upper-case copy and used on the original, which works only
        // while both have the same length. "ß" becomes "SS", for example, and then the server is
        // taken from the copy as well.
        const QString linha = original.toUpper();
        if (!linha.contains(chaveMaiuscula))
            continue;
        r.encontrada = true;
        // The server keeps the letter case it was written with: paths are case-sensitive here.
        const QString &fonteServidor = linha.size() == original.size() ? original : linha;

        const qsizetype cerquilhas = linha.indexOf(QLatin1String("##"));
        // Without "##" the server starts at the line's second character.
        const qsizetype inicioServidor = cerquilhas < 0 ? 1 : cerquilhas + 2;
        // The closing "@@" must lie within 100 characters of the start. A server longer than 98
        // characters, or one without the mark, comes out empty, and the connection then uses the
        // profile's server.
        const qsizetype fimServidor = linha.mid(inicioServidor, 100).indexOf(QLatin1String("@@"));
        servidor = fimServidor < 0 ? QString() : fonteServidor.mid(inicioServidor, fimServidor);

        const qsizetype arrobas = linha.indexOf(QLatin1String("@@"));
        // Without a second "@@" the caption runs to the end of the line, at most 100 characters.
        const QString trechoLegenda = linha.mid(arrobas < 0 ? 1 : arrobas + 2, 100);
        const qsizetype fimLegenda = trechoLegenda.indexOf(QLatin1String("@@"));
        legenda = fimLegenda < 0 ? trechoLegenda : trechoLegenda.left(fimLegenda);
    }
    if (r.encontrada) {
        r.servidor = TrimTexto(servidor);
        r.sufixoTitulo = TrimTexto(legenda).isEmpty() ? QString() : " [ " + legenda + " ] ";
    }
    return r;
}

bool ExecutandoSobDepurador()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!f.atEnd()) {
        const QByteArray linha = f.readLine();
        // The kernel writes the process id of the tracer here, and 0 when there is none. The
        // prefix is ten characters long, so mid(10) leaves the tab and the number, and trimmed()
        // removes the tab and the line end.
        if (linha.startsWith("TracerPid:"))
            return linha.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

TfmManGDB::TfmManGDB(const ConnectionProfile &perfil, const ArgumentosConexao &argumentos, QObject *parent)
    : TfmManGDB(perfil, argumentos, PrimeiraConexao::AoCriar, parent)
{
}

TfmManGDB::TfmManGDB(const ConnectionProfile &perfil, const ArgumentosConexao &argumentos, PrimeiraConexao quando,
                     QObject *parent)
    : QObject(parent)
    , m_perfil(perfil)
    , m_argumentos(argumentos)
{
    setObjectName(QStringLiteral("fmManGDB"));
    if (quando == PrimeiraConexao::AoCriar) {
        // m_socket is still null during this call, so ConectaDbMain leaves the socket alone. The
        // conectado signal goes out before the creator of the module can connect to it.
        ConectaDbMain();
    } else {
        // What the first connection would have read; the login's connection is then no first one.
        gLoginTxtLido = QStringLiteral("S");
        leLoginTxt();
    }
    // Made after the first connection: its hook then waits for the settings to be read.
    m_socket = new SocketNFe(this);
    // A destructor does not run for an object whose constructor throws, so the handler below has
    // to switch off the branches and close the connection itself.
    try {
        // A bad port in the socket's settings is reported; the rest of the module is still made.
        Application::guard([this] { ConfiguraSocketNFe(); });
        if (LePastasNFeAoIniciar())
            LePastasNFe();
        // Chosen by a rule of its own, not copied from the open connection. A personal password
        // given to ConectaDbMain does not change it.
        gSenhaBanco = EscolheSenhaBanco(m_argumentos, {m_perfil.senhaPadrao, m_perfil.senhaAlternativa});

        // With personal accounts the first connection is the first-connection account's, which
        // holds no right on the program's tables: the lists wait for the person's login, as they
        // do when the login makes the first connection.
        if (!m_perfil.contaPessoal && quando == PrimeiraConexao::AoCriar)
            carregaListasIniciais();
        Replicacao::ConfiguraFiliais(m_perfil);
    } catch (...) {
        Replicacao::DesligaFiliais();
        Database::close();
        throw;
    }
}

TfmManGDB::~TfmManGDB()
{
    Replicacao::DesligaFiliais();
    // The global is cleared only when it points to this module, so destroying another instance
    // leaves it valid.
    if (fmManGDB == this)
        fmManGDB = nullptr;
}

void TfmManGDB::ConfiguraSocketNFe()
{
    if (!QFile::exists(Paths::settingsFile(QStringLiteral("Config.ini"))))
        return;
    m_socket->ConfiguraSocketNFe();
}

void TfmManGDB::ConectaSocket()
{
    m_socket->ConectaSocket();
}

void TfmManGDB::ConectaDbMain(const QString &usuario, const QString &senhaPessoal)
{
    // The old connection goes first: when the new login fails, the program is left without a
    // connection, not with the previous person's.
    Database::close();
    // Must be taken before the flag is set, because the password choice below depends on it. The
    // flag is global, so "first" means first in the process, not first for this module.
    const bool primeira = gLoginTxtLido.isEmpty();
    if (primeira) {
        // Set before reading, so a missing or unreadable login.txt also counts as read and is not
        // tried again by later connections.
        gLoginTxtLido = QStringLiteral("S");
        leLoginTxt();
    }
    ConnectionParams p = ParametrosConexao(m_perfil, m_argumentos, usuario, primeira);
    // Replaces the password chosen from the command line, but leaves server, role and timeouts as
    // they are.
    if (!senhaPessoal.isEmpty())
        p.password = senhaPessoal;
    Database::open(p);
    // A login without the program's role reads nothing: the login says so, and the lists are
    // read at the next one.
    if (!usuario.isEmpty() && !m_listasLidas) {
        // Only DbError is swallowed here, and the login still succeeds. m_listasLidas stays false
        // in that case, which is what makes the next login try again.
        try {
            carregaListasIniciais();
        } catch (const DbError &) {
        }
    }
    // After every connection, as the socket's hook asks.
    if (m_socket)
        m_socket->ConectaSocket();
    // Comes last, so receivers find the connection open and the socket already asked to connect.
    // It is not emitted when opening fails.
    emit conectado();
}

void TfmManGDB::leLoginTxt()
{
    // Without a key there is nothing to look up: gServidor and the title suffix keep their values.
    if (TrimTexto(m_argumentos.primeiro).isEmpty())
        return;
    QFile f(Paths::settingsFile(QStringLiteral("login.txt")));
    if (!f.exists() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QStringList linhas;
    QTextStream in(&f);
    while (!in.atEnd())
        linhas << in.readLine();
    const EntradaLoginTxt e = LeEntradaLoginTxt(linhas, m_argumentos.primeiro);
    // Assigned even when no line matched: both globals then become empty, and ParametrosConexao
    // falls back to the profile's server.
    gServidor = e.servidor;
    gSufixoTitulo = e.sufixoTitulo;
}

QString TfmManGDB::SqlBuscaSimples(const QString &tabela, const QString &campo, const QString &condicao,
                                   const QString &sql)
{
    // A complete statement wins over the three parts, which may then be blank.
    if (!sql.isEmpty())
        return sql;
    if (TrimTexto(tabela).isEmpty() || TrimTexto(campo).isEmpty() || TrimTexto(condicao).isEmpty())
        return QString();
    return " select " + campo + " From " + tabela + " Where 1 = 1 and " + condicao;
}

QString TfmManGDB::BuscaSimples(const QString &tabela, const QString &campo, const QString &condicao,
                                const QString &sql)
{
    const QString texto = SqlBuscaSimples(tabela, campo, condicao, sql);
    if (texto.isEmpty())
        return QString();
    // Counted before it runs, so a statement that fails is counted too.
    ++m_consultas;
    QSqlQuery q = Database::exec(texto);
    if (!q.next())
        return QString();
    const QVariant v = q.value(0);
    if (v.isNull())
        return QString();
    // The format follows the type of the result column, not that of the value held in the variant.
    switch (q.record().field(0).metaType().id()) {
    case QMetaType::QDate:
        return FormataData(v.toDate());
    case QMetaType::QDateTime:
        return FormataData(v.toDateTime().date());
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: {
        // Rounded first, then printed with a point that is swapped for the locale's sign: 1234.5
        // becomes "1234,50" where the decimal sign is a comma. No thousands separator is added.
        QString t = QString::number(Arredonda(v.toDouble(), 2), 'f', 2);
        return t.replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    default:
        return Database::cleaned(v).toString();
    }
}

int TfmManGDB::BuscaSimplesInt(const QString &tabela, const QString &campo, const QString &condicao,
                               const QString &sql)
{
    const QString texto = SqlBuscaSimples(tabela, campo, condicao, sql);
    if (texto.isEmpty())
        return 0;
    ++m_consultas;
    QSqlQuery q = Database::exec(texto);
    if (!q.next())
        return 0;
    const QVariant v = q.value(0);
    if (v.isNull())
        return 0;
    // Unlike BuscaSimples, this looks at the type of the value itself.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return int(std::llround(v.toDouble()));
    case QMetaType::QString: {
        bool ok = false;
        // " 12 " gives 12, while "1,5" and an empty text raise the error. Only NULL, a missing row
        // or a blank part count as 0.
        const int n = TrimTexto(v.toString()).toInt(&ok);
        if (!ok)
            throw DbError(QStringLiteral("'%1' não é um número inteiro válido.").arg(TrimTexto(v.toString())));
        return n;
    }
    default:
        return v.toInt();
    }
}

void TfmManGDB::DadosEmpresa(int codEmp)
{
    // Read into a local first, so the current context stays whole when the company is not found or
    // the read throws.
    LinhaEmpresa e;
    if (!LeEmpresa(codEmp, e) || codEmp <= 0)
        return;
    DefineEmpresa(ContextoAtual(), e);
}

void TfmManGDB::carregaListasIniciais()
{
    // Read in one transaction: each transaction's end is a synchronous write of the engine.
    TransactionScope leitura;
    // Narrower than ListaCboCOF: only codes below 100 are kept until CarregaCboCOF replaces the
    // list.
    m_cof = carregaLista(QStringLiteral(
        "select signfe, nomcof, signfe ||' - '|| nomcof CodNom from estcof"
        " where cast(signfe as integer) < 100 order by signfe"));
    // Only the rows of kind 'Saida'; CarregaCboIPI later replaces them with all rows.
    m_ipi = carregaLista(QStringLiteral(
        "select signfe, nomsip, signfe ||' - '|| nomsip CodNom from estsip"
        " where tipsip = 'Saida' order by signfe"));
    // The same rows as ListaCboICMS(true, "B"), that is, the Simples Nacional codes.
    m_st2 = carregaLista(QStringLiteral(
        "select codst2, nomst2, codst2 ||' - '|| nomst2 CodNom from estst2"
        " where cast(codst2 as integer) >= 100 order by codst2"));
    m_pis = carregaLista(QStringLiteral("select signfe, nompis, signfe ||' - '|| nompis CodNom from estpis"));
    leitura.commit();
    // Set only after all four lists are read and committed. An error in any of them leaves it
    // false, and the next login reads them all again.
    m_listasLidas = true;
}

// Columns are taken by position, so each query must select code, name and joined text in that
// order; the alias CodNom plays no part.
ListaCodigos TfmManGDB::carregaLista(const QString &sql)
{
    ListaCodigos lista;
    QSqlQuery q = Database::exec(sql);
    while (q.next())
        lista.append({Database::cleaned(q.value(0)).toString(), Database::cleaned(q.value(1)).toString(),
                      Database::cleaned(q.value(2)).toString()});
    return lista;
}

ListaCodigos TfmManGDB::ListaCboICMS(bool simplesNacional, const QString &tipo)
{
    QString sql;
    // Code 101 belongs to the Simples Nacional half and code 20 to the other. This kind sorts by
    // the column itself, other kinds by its number: as text "100" comes before "20", as a number
    // after it.
    if (tipo == QLatin1String("B"))
        sql = simplesNacional ? QStringLiteral("select codst2, nomst2, codst2 ||' - '|| nomst2 CodNom from estst2 "
                                               "where cast(codst2 as integer) >= 100 order by codst2")
                              : QStringLiteral("select codst2, nomst2, codst2 ||' - '|| nomst2 CodNom from estst2 "
                                               "where cast(codst2 as integer) < 100 order by codst2");
    else
        sql = QStringLiteral("select codst2, nomst2, codst2 ||' - '|| nomst2 CodNom from estst2 "
                             "order by cast(codst2 as integer) ");
    return carregaLista(sql);
}

ListaCodigos TfmManGDB::ListaCboIPI()
{
    return carregaLista(
        QStringLiteral("select signfe, nomsip, signfe ||' - '|| nomsip CodNom from estsip order by signfe"));
}

ListaCodigos TfmManGDB::ListaCboPIS()
{
    return carregaLista(QStringLiteral("select signfe, nompis, signfe ||' - '|| nompis CodNom from estpis"));
}

ListaCodigos TfmManGDB::ListaCboCOF()
{
    // The condition stands inside an SQL comment, so it filters nothing and codes from 100 up are
    // listed too.
    return carregaLista(QStringLiteral("select signfe, nomcof, signfe ||' - '|| nomcof CodNom from estcof "
                                       "/*where cast(signfe as integer) < 100*/ order by signfe"));
}

void TfmManGDB::CarregaCboICMS(bool simplesNacional, const QString &tipo)
{
    // The member changes only after the query has succeeded; an error leaves the old list in
    // place. Combos filled earlier keep their old entries until PreencheCombo runs again. The same
    // holds for the three functions below.
    m_st2 = ListaCboICMS(simplesNacional, tipo);
}

void TfmManGDB::CarregaCboIPI(const QString &) { m_ipi = ListaCboIPI(); }

void TfmManGDB::CarregaCboPIS() { m_pis = ListaCboPIS(); }

void TfmManGDB::CarregaCboCOF() { m_cof = ListaCboCOF(); }

void TfmManGDB::CarregaCboUnd(QStringList &lista)
{
    // Emptied before the query runs, so after an error the caller holds an empty list, not the old
    // one.
    lista.clear();
    QSqlQuery q = Database::exec(QStringLiteral(" select CODUND from estund order by CODUND "));
    while (q.next())
        lista << TrimTexto(Database::cleaned(q.value(0)).toString());
}

void TfmManGDB::PreencheCombo(QComboBox *combo, const ListaCodigos &lista)
{
    // Entries keep the order of the list, so a combo index is also a list index. Adding the first
    // entry to an emptied combo selects it, so handlers of the combo's change signals run during
    // the fill.
    combo->clear();
    for (const ItemCodigo &i : lista)
        combo->addItem(i.codNom, i.codigo);
}

bool TfmManGDB::applyUpdates(Query &dataset)
{
    // Remembered before writing, because applyUpdates posts the open record and the dataset is
    // then in Browse.
    const Query::State antes = dataset.state();
    TransactionScope transacao;
    try {
        dataset.applyUpdates();
        transacao.commit();
    } catch (...) {
        // Rolled back before the dataset is touched again. Edit is reopened only when the record
        // had been posted; if posting itself failed, the dataset is still in its edit state and is
        // left alone. A record that was being inserted also returns through edit(), since it
        // already exists in the cache.
        transacao.rollback();
        // The record the person was editing goes back to edit, with what was typed.
        if ((antes == Query::Edit || antes == Query::Insert) && dataset.state() == Query::Browse
            && !dataset.isEmpty()) {
            try {
                dataset.edit();
            } catch (...) {
                // The original error is the one to report.
            }
        }
        // The inner handler has finished by now, so this raises the first error again, not one
        // from edit().
        throw;
    }
    // The result is never false: a failure reaches the caller only as an exception.
    return true;
}

// Answers from the profile alone, so a server taken from login.txt does not appear here. An
// unknown alias gives an empty text.
QString TfmManGDB::retornaCaminho(const QString &alias) const
{
    if (alias.compare(QLatin1String("IVaskUsu"), Qt::CaseInsensitive) == 0)
        return m_perfil.servidorUsuarios.left(255);
    if (alias.compare(QLatin1String("IVask"), Qt::CaseInsensitive) == 0)
        return m_perfil.servidor.left(255);
    return QString();
}

void TfmManGDB::LePastasNFe()
{
    const IniFile ini(Paths::settingsFile(QStringLiteral("NFeQuarvel2.ini")));
    // Without the file the paths read earlier stay in force, in the module and in the socket.
    if (!ini.exists())
        return;
    m_pathXML = ini.readString(QStringLiteral("Geral"), QStringLiteral("PathXML"));
    m_pathDanfe = ini.readString(QStringLiteral("Geral"), QStringLiteral("PathDanfe"));
    m_pathRetorno = ini.readString(QStringLiteral("Geral"), QStringLiteral("PathRetorno"));
    // Needs the socket to exist, so the constructor calls this only after making it. The socket
    // gets its own copies of the two folders and has to be set again whenever they change.
    m_socket->pastaDanfe = m_pathDanfe;
    m_socket->pastaRetorno = m_pathRetorno;
}

bool TfmManGDB::LePastasNFeAoIniciar()
{
    const IniFile ini(Paths::settingsFile(QStringLiteral("Config.ini")));
    // Case and outer blanks do not matter: " sim " switches it on, and any other text leaves it
    // off.
    return TrimTexto(ini.readString(QStringLiteral("Geral"), QStringLiteral("LePastasNFe")))
               .compare(QLatin1String("Sim"), Qt::CaseInsensitive)
           == 0;
}
