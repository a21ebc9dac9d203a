/*
 * Supports the issue of electronic invoices (NF-e): it builds the access key, prepares text for
 * XML, exchanges values with the NF-e program through Config.ini, runs external programs and
 * checks whether a note number is already taken. Failures travel in different ways: bad key data,
 * failed writes and database errors throw, while program runs report a state or code. The runs all
 * go through ExecutaPrograma, which waits in a local event loop. The number check goes from
 * NotasComNumero, which queries, to TextoNumeroUtilizado, which words the warning, and
 * NumeroNFeUtilizado, which shows it.
 */
#include "services/NFeUtil.h"

#include <stdexcept>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextBlock>
#include <QStringDecoder>
#include <QTimer>
#include <QWidget>

#include "controls/AppInfo.h"
#include "controls/Mensagens.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/EntradaSuspensa.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"

namespace {

// Pads but does not cut: a value wider than largura would lengthen the key, which is why
// GeraChaveNFe checks every range first.
QString nfeZeros(qint64 valor, int largura) { return QString::number(valor).rightJustified(largura, QLatin1Char('0')); }

// The table is built once, on first use. Characters missing from it pass through LimpaTextoXML
// unchanged, those mapped to a space still separate words, and those mapped to an empty text
// vanish: "Nº5" becomes "N 5" and "10°" becomes "10".
const QHash<QChar, QString> &nfeDobras()
{
    static const QHash<QChar, QString> tabela = [] {
        QHash<QChar, QString> t;
        auto poe = [&t](const QString &de, const QString &para) {
            for (QChar c : de)
                t.insert(c, para);
        };
        poe(QStringLiteral("àâãá"), QStringLiteral("a"));
        poe(QStringLiteral("êé"), QStringLiteral("e"));
        poe(QStringLiteral("í"), QStringLiteral("i"));
        poe(QStringLiteral("ôõó"), QStringLiteral("o"));
        poe(QStringLiteral("ûúü"), QStringLiteral("u"));
        poe(QStringLiteral("ç"), QStringLiteral("c"));
        poe(QStringLiteral("ÀÂÃÁ"), QStringLiteral("A"));
        poe(QStringLiteral("ÊÉ"), QStringLiteral("E"));
        poe(QStringLiteral("Í"), QStringLiteral("I"));
        poe(QStringLiteral("ÔÕÓ"), QStringLiteral("O"));
        poe(QStringLiteral("ÛÚÜ"), QStringLiteral("U"));
        poe(QStringLiteral("Ç"), QStringLiteral("C"));
        poe(QStringLiteral("ºªØ´"), QStringLiteral(" "));
        poe(QStringLiteral("°¹²³"), QString());
        return t;
    }();
    return tabela;
}

// Only runs of the ordinary space shrink to one; tabs and line breaks stay.
QString nfeReduzBrancos(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c == QLatin1Char(' ') && r.endsWith(QLatin1Char(' ')))
            continue;
        r += c;
    }
    return r;
}

// A failed write throws instead of returning, so a caller that continues can rely on the value
// having been written.
void nfeGrava(const QString &secao, const QString &chave, const QString &valor)
{
    IniFile ini(ArquivoConfigNFe());
    if (!ini.writeString(secao, chave, valor))
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1.").arg(ini.path()).toStdString());
    // It holds the mail server's password ([E-mail] senha): only its owner reads it (the NF-e
    // program runs as the same person).
    QFile::setPermissions(ini.path(), QFile::ReadOwner | QFile::WriteOwner);
}

QString nfeLe(const QString &secao, const QString &chave, const QString &padrao = {})
{
    return IniFile(ArquivoConfigNFe()).readString(secao, chave, padrao);
}

} // namespace

// The weights run from the right, 2 up to pesoMaximo and then from 2 again. "123" gives 3*2 + 2*3
// + 1*4 = 16, remainder 5, digit 6. Remainders 0 and 1 would give 11 and 10, which are not single
// digits, so both yield "0". Any character other than a digit yields "X".
QString DigitoMod11(const QString &digitos, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const QChar c = digitos.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("X");
        soma += (c.unicode() - '0') * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return r <= 1 ? QStringLiteral("0") : QString::number(11 - r);
}

// The key has 44 digits: state 2, year 2, month 2, CNPJ 14, model 2, series 3, number 9, numeric
// code 9 and check digit 1. Each part has a fixed width, so every argument is checked before
// anything is joined, and the first bad one throws ErroChaveNFe with a message for the person.
QString GeraChaveNFe(int codigoUf, const QString &cnpj, int modelo, const QDate &emissao, int serie, int numero,
                     int naoUsado)
{
    Q_UNUSED(naoUsado);
    // Only the usual punctuation is removed: "12.345.678/0001-95" becomes 14 digits, while a
    // letter or an inner space stays and fails the test below.
    QString doc = cnpj.trimmed();
    doc.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
    static const QRegularExpression catorzeDigitos(QStringLiteral("^[0-9]{14}$"));
    if (!catorzeDigitos.match(doc).hasMatch())
        throw ErroChaveNFe(QStringLiteral("CNPJ do Emitente Inválido para a Chave de Acesso: \"%1\". "
                                          "Informe os 14 dígitos do CNPJ.")
                               .arg(cnpj));
    if (codigoUf < 10 || codigoUf > 99)
        throw ErroChaveNFe(QStringLiteral("Código da UF do Emitente Inválido para a Chave de Acesso: %1.").arg(codigoUf));
    // The key holds just two digits of the year, so only 2000 to 2099 can be told apart.
    if (!emissao.isValid() || emissao.year() < 2000 || emissao.year() > 2099)
        throw ErroChaveNFe(QStringLiteral("Data de Emissão Inválida para a Chave de Acesso."));
    if (modelo < 0 || modelo > 99)
        throw ErroChaveNFe(QStringLiteral("Modelo da Nota Inválido para a Chave de Acesso: %1.").arg(modelo));
    if (serie < 0 || serie > 999)
        throw ErroChaveNFe(QStringLiteral("Série da Nota Inválida para a Chave de Acesso: %1.").arg(serie));
    if (numero < 1 || numero > 999999999)
        throw ErroChaveNFe(QStringLiteral("Número da Nota Inválido para a Chave de Acesso: %1.").arg(numero));
    // The date is read as one number: 15/03/2024 gives 150324. Note 123 of that day has the code
    // 123 + 2 * 150324 = 300771, written "000300771". Note 999999999 of 31/12/2099 would reach
    // 1000622597 and wraps to 622597.
    const qint64 dataDdMmAa = emissao.day() * 10000LL + emissao.month() * 100LL + emissao.year() % 100;
    // The numeric code keeps its nine places: a high note number would push it to ten.
    const qint64 codigo = (qint64(numero) + 2 * dataDdMmAa) % 1000000000LL;
    const QString chave = nfeZeros(codigoUf, 2) + nfeZeros(emissao.year() % 100, 2) + nfeZeros(emissao.month(), 2)
                          + doc + nfeZeros(modelo, 2) + nfeZeros(serie, 3) + nfeZeros(numero, 9) + nfeZeros(codigo, 9);
    return chave + DigitoMod11(chave);
}

// "&amp;" must be undone last: "&amp;lt;" stands for the text "&lt;", and undoing the ampersand
// first would turn it into "<".
QString DesfazEscapesXML(const QString &texto)
{
    QString t = texto;
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}

// The order matters: accents are folded first, then "&" is escaped before the other signs, because
// their entities contain an ampersand that would otherwise be escaped again. The text must arrive
// unescaped for the same reason: "&lt;" would become "&amp;lt;".
QString LimpaTextoXML(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.isEmpty())
        return t;
    QString dobrado;
    dobrado.reserve(t.size());
    const auto &tabela = nfeDobras();
    for (QChar c : t) {
        const auto it = tabela.constFind(c);
        if (it == tabela.constEnd())
            dobrado += c;
        else
            dobrado += it.value();
    }
    t = dobrado;
    // Every occurrence: a second "&" in a name would leave the request malformed.
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    t.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    // The first apostrophe becomes a space rather than an entity: "D'AGUA" gives "D AGUA".
    qsizetype p = t.indexOf(QLatin1Char('\''));
    if (p >= 0) {
        t[p] = QLatin1Char(' ');
        p = t.indexOf(QLatin1Char('\''), p);
        if (p >= 0)
            t.replace(p, 1, QStringLiteral("&#39;"));
    }
    // Folding and the apostrophe can leave spaces at the ends or side by side, so trimming and
    // collapsing come after them.
    return nfeReduzBrancos(t.trimmed());
}

QString ArquivoConfigNFe() { return Paths::settingsFile(QStringLiteral("Config.ini")); }

// Fills four fields and leaves any others in dados as they were. DENEGADA and DEPC_SEFAZ are read
// with the default "N", the other two without one.
void LeDadosNFe(TNFeDados &dados)
{
    const IniFile ini(ArquivoConfigNFe());
    const QString secao = QStringLiteral("PASSNFE");
    dados.Chave = ini.readString(secao, QStringLiteral("CHAVE")).trimmed();
    dados.Duplicidade = ini.readString(secao, QStringLiteral("DUPLICIDADE")).trimmed();
    dados.Denegada = ini.readString(secao, QStringLiteral("DENEGADA"), QStringLiteral("N")).trimmed();
    dados.DepcSefaz = ini.readString(secao, QStringLiteral("DEPC_SEFAZ"), QStringLiteral("N")).trimmed();
}

TNFeDados LeDadosNFe()
{
    TNFeDados d;
    LeDadosNFe(d);
    return d;
}

// The two Limpa functions below write an empty value under their key. LeConfirmaDPEC trims what it
// reads, while LeProtocoloDPEC returns it as read.
void GravaChaveNFe(const QString &chave) { nfeGrava(QStringLiteral("PASSNFE"), QStringLiteral("CHAVE"), chave); }
void LimpaConfirmaDPEC() { nfeGrava(QStringLiteral("DPEC"), QStringLiteral("CONFIRMA_ENV"), QString()); }
QString LeConfirmaDPEC() { return nfeLe(QStringLiteral("DPEC"), QStringLiteral("CONFIRMA_ENV")).trimmed(); }
void LimpaProtocoloDPEC() { nfeGrava(QStringLiteral("DPEC"), QStringLiteral("PROTOCOLO"), QString()); }
QString LeProtocoloDPEC() { return nfeLe(QStringLiteral("DPEC"), QStringLiteral("PROTOCOLO")); }

// Tests only that the file exists, not what it holds. When it is missing, the exception after the
// warning keeps the rest of the caller from running.
void VerificaIniNFe()
{
    if (QFile::exists(Paths::settingsFile(QStringLiteral("NFeQuarvel2.ini"))))
        return;
    MostraAviso(QMessageBox::Warning, QStringLiteral("Enviando Nfe"),
                QStringLiteral("Arquivo de configuração para envio de NFe não encontrado."));
    throw SilentAbort();
}

// Runs a program to its end and returns its state, exit code and standard output. A program that
// is not named or does not start leaves a text in erro; one that outlasts esperaMs is killed and
// its output discarded. A negative esperaMs waits without limit. Timers and other non-input events
// still run during the wait, so the caller's data can change under it.
ExecucaoPrograma ExecutaPrograma(const QString &programa, const QStringList &argumentos, const QString &pastaTrabalho,
                                 const QProcessEnvironment &ambiente, int esperaMs)
{
    ExecucaoPrograma e;
    if (programa.isEmpty()) {
        e.erro = QStringLiteral("programa não informado");
        return e;
    }
    QProcess processo;
    processo.setProgram(programa);
    processo.setArguments(argumentos);
    if (!pastaTrabalho.isEmpty())
        processo.setWorkingDirectory(pastaTrabalho);
    processo.setProcessEnvironment(ambiente);
    // Error output goes to this process's own error channel, so saida holds standard output alone.
    processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A program that tries to read input meets the end of the file at once instead of waiting for
    // text nobody can type.
    processo.setStandardInputFile(QProcess::nullDevice());
    QByteArray saida;
    // The loop is the context of every connection and is declared after processo and saida. It is
    // therefore destroyed before them, which cuts the connections before the captured locals go
    // away.
    QEventLoop espera;
    QObject::connect(&processo, &QProcess::readyReadStandardOutput, &espera,
                     [&] { saida += processo.readAllStandardOutput(); });
    QObject::connect(&processo, &QProcess::finished, &espera, &QEventLoop::quit);
    // A program that fails to start never emits finished, so this error has to end the loop
    // itself. A crash does emit finished and needs nothing here.
    QObject::connect(&processo, &QProcess::errorOccurred, &espera, [&](QProcess::ProcessError erro) {
        if (erro == QProcess::FailedToStart)
            espera.quit();
    });
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
    {
        // The block limits the life of janelas to the start and the wait, so it has ended before
        // the outcome is handled.
        const EntradaSuspensa janelas(EntradaSuspensa::janelasVisiveis());
        // A start can fail at once, and a quit sent before the loop runs has no effect. Testing
        // the state before exec avoids waiting for a signal that has already passed.
        processo.start();
        if (esperaMs >= 0)
            limite.start(esperaMs);
        // The windows keep painting while the program runs; a person's input waits for its end.
        if (processo.state() != QProcess::NotRunning)
            espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Still running after the loop means that the time limit ended it. The short wait after the
    // kill lets the process finish before its QProcess object is destroyed.
    if (processo.state() != QProcess::NotRunning) {
        processo.kill();
        processo.waitForFinished(5000);
        e.estado = ExecucaoPrograma::TempoEsgotado;
        return e;
    }
    if (processo.error() == QProcess::FailedToStart) {
        e.erro = processo.errorString();
        return e;
    }
    // Collects whatever is still buffered after the last read notification.
    saida += processo.readAllStandardOutput();
    e.estado = ExecucaoPrograma::Terminou;
    // The exit code has no meaning after a crash, so -2 stands for it.
    e.codigoSaida = processo.exitStatus() == QProcess::CrashExit ? -2 : processo.exitCode();
    e.saida = TextoDoPrograma(saida);
    return e;
}

// Bytes that form valid UTF-8 are taken as such, and anything else as Windows-1252. A lone byte E7
// before a letter is invalid UTF-8 and comes out as "ç". The error test follows the assignment
// because the decoding happens there.
QString TextoDoPrograma(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = utf8(bytes);
    if (!utf8.hasError())
        return texto;
    return Win1252::decode(bytes);
}

// Waits without limit, so -1 normally means that the program did not start; a crash gives -2 and a
// normal end its own code.
int ExecutaAguardandoSaida(const QString &programa, const QStringList &argumentos)
{
    const ExecucaoPrograma e = ExecutaPrograma(programa, argumentos, QString(), QProcessEnvironment::systemEnvironment(), -1);
    return e.estado == ExecucaoPrograma::Terminou ? e.codigoSaida : -1;
}

// Tells only whether the program ran: exit code 3 and the -2 of a crash both become 0. Callers
// that need the code use ExecutaAguardandoSaida.
int ExecutarEsperar(const QString &programa, const QStringList &argumentos, int modoExibicao)
{
    Q_UNUSED(modoExibicao);
    return ExecutaAguardandoSaida(programa, argumentos) == -1 ? -1 : 0;
}

QString SubstituirNoTexto(const QString &marcador, const QString &substituto, const QString &texto)
{
    // QString::replace with an empty search text would insert the substitute around every
    // character.
    if (marcador.isEmpty())
        return texto;
    QString r = texto;
    r.replace(marcador, substituto);
    return r;
}

// Works line by line, so a marker that contains a line break is not found.
void SubstituirNoMemo(const QString &marcador, const QString &substituto, QPlainTextEdit *memo)
{
    if (!memo || marcador.isEmpty())
        return;
    const QString antes = memo->toPlainText();
    QStringList linhas = antes.split(QLatin1Char('\n'));
    for (QString &linha : linhas)
        linha = SubstituirNoTexto(marcador, substituto, linha);
    const QString depois = linhas.join(QLatin1Char('\n'));
    // setPlainText resets the cursor and the undo history, so an unchanged memo is left alone.
    if (depois != antes)
        memo->setPlainText(depois);
}

// Builds one select for each table that exists, joins them by union and returns the notes with
// this number and company whose FLGNFE is 'Sim'. Rows equal in tag, number and date collapse into
// one. Table and date column names cannot be bound, so they enter the statement as text and must
// come from the program's own table list.
QList<NotaUtilizada> NotasComNumero(int numero, int codEmp, const QList<TabelaNumeroNFe> &tabelas)
{
    QStringList partes;
    // The pointers refer to elements of tabelas, which stays unchanged during the call.
    QList<const TabelaNumeroNFe *> usadas;
    // Which of the tables this database keeps is asked once per connection.
    QStringList nomes;
    for (const TabelaNumeroNFe &t : tabelas)
        nomes << t.tabela;
    const QSet<QString> existentes = Database::existingTables(nomes);
    for (const TabelaNumeroNFe &t : tabelas) {
        if (!existentes.contains(t.tabela))
            continue; // a table this database does not keep holds no note
        partes << QStringLiteral(" select cast(? as varchar(10)) Tab, NRONFS, %1 DTEFAT from %2 where FLGNFE = 'Sim' "
                                 "and NRONFS = ? and CODEMP = ? ")
                      .arg(t.data, t.tabela);
        usadas << &t;
    }
    QList<NotaUtilizada> notas;
    // With no table left there is no statement to prepare, and the number counts as unused.
    if (partes.isEmpty())
        return notas;
    const QString sql = partes.join(QStringLiteral("\r\n union \r\n"));
    QSqlQuery q = Database::query();
    if (!q.prepare(sql))
        throw DbError(q.lastError(), sql);
    // Parameters are bound by position: tag, number and company for each select, in the order in
    // which the selects were joined.
    for (const TabelaNumeroNFe *t : std::as_const(usadas)) {
        q.addBindValue(t->tag);
        q.addBindValue(numero);
        q.addBindValue(codEmp);
    }
    Database::countStatement(sql);
    if (!q.exec())
        throw DbError(q.lastError(), sql);
    while (q.next())
        notas.append({Database::cleaned(q.value(0)).toString().trimmed(), q.value(1).toInt(), q.value(2).toDate()});
    return notas;
}

// Gives one line per note with its table's label and number, after a sentence carrying the date of
// the last note in the list. The query sets no order, so with several notes that is not
// necessarily the latest date. A tag not in tabelas gets an empty label.
QString TextoNumeroUtilizado(const QList<NotaUtilizada> &notas, const QList<TabelaNumeroNFe> &tabelas)
{
    if (notas.isEmpty())
        return {};
    const auto rotulo = [&tabelas](const QString &tag) {
        for (const TabelaNumeroNFe &t : tabelas)
            if (tag == t.tag)
                return t.rotulo;
        return QString();
    };
    QString linhas;
    for (const NotaUtilizada &n : notas)
        linhas += QStringLiteral("\r\n") + rotulo(n.tabela) + QString::number(n.numero);
    return QStringLiteral("Número informado já utilizado em outra NF em ") + notas.last().data.toString("dd/MM/yyyy")
           + QStringLiteral(". Verifique e tente novamente.") + linhas;
}

// True means that the number is taken and the person has already seen the warning, so the caller
// only has to stop.
bool NumeroNFeUtilizado(int numero, int codEmp, const QList<TabelaNumeroNFe> &tabelas)
{
    const QList<NotaUtilizada> notas = NotasComNumero(numero, codEmp, tabelas);
    if (notas.isEmpty())
        return false;
    MostraAviso(QMessageBox::Warning, QStringLiteral("Validação da NFe"), TextoNumeroUtilizado(notas, tabelas));
    return true;
}

// Leaving the dialog without a choice counts as false, like viewing; callers that must tell the
// two apart use the function below.
bool PerguntaAlterarNFe() { return PerguntaAlterarOuVisualizarNFe().value_or(false); }

// Returns true for altering, false for viewing and no value when the dialog ends in another way,
// such as Esc. The window has a title but no close button. The label and buttons belong to the
// dialog and are destroyed with it on return.
std::optional<bool> PerguntaAlterarOuVisualizarNFe()
{
    QDialog dialogo(QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialogo.setObjectName(QStringLiteral("fmAlterarNFe"));
    dialogo.setWindowTitle(QStringLiteral("Alterar NFe"));
    dialogo.setFixedSize(371, 148);
    QFont fonte = dialogo.font();
    fonte.setBold(true);
    dialogo.setFont(fonte);

    auto *aviso = new QLabel(QStringLiteral("ATENÇÃO!!! Se optar em ALTERAR o sistema não irá recalcular produtos e "
                                            "cabeçalho. Deixando TOTAL responsabilidade ao usuário. A opção "
                                            "VISUALIZAR permite ver todos os campos que geram a NFe sem alterar."),
                             &dialogo);
    aviso->setObjectName(QStringLiteral("lbAviso"));
    // Positions are fixed for a window of 371 by 148, so a longer text must still fit this
    // rectangle.
    aviso->setGeometry(8, 8, 353, 95);
    aviso->setWordWrap(true);
    aviso->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont fonteAviso = fonte;
    fonteAviso.setPointSize(10);
    aviso->setFont(fonteAviso);
    aviso->setStyleSheet(QStringLiteral("color: black"));

    auto *visualizar = new QPushButton(QStringLiteral("&Visualizar"), &dialogo);
    visualizar->setObjectName(QStringLiteral("btVisualizar"));
    visualizar->setGeometry(66, 109, 115, 36);
    visualizar->setFont(fonteAviso);
    auto *alterar = new QPushButton(QStringLiteral("&Alterar"), &dialogo);
    alterar->setObjectName(QStringLiteral("btAlterar"));
    alterar->setGeometry(202, 109, 115, 36);
    alterar->setFont(fonteAviso);
    QWidget::setTabOrder(visualizar, alterar);
    // Enter picks viewing, the choice that changes nothing.
    visualizar->setDefault(true);

    // Both values differ from QDialog's own Rejected (0) and Accepted (1), so Esc cannot be
    // mistaken for either button.
    constexpr int kVisualizar = 6; // the Yes and No results of the original dialog
    constexpr int kAlterar = 7;
    QObject::connect(visualizar, &QPushButton::clicked, &dialogo, [&dialogo] { dialogo.done(kVisualizar); });
    QObject::connect(alterar, &QPushButton::clicked, &dialogo, [&dialogo] { dialogo.done(kAlterar); });
    const int r = ModalRunner::exec(&dialogo);
    if (r == kAlterar)
        return true;
    if (r == kVisualizar)
        return false;
    return std::nullopt;
}
