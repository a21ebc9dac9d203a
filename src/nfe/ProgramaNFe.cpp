/*
 * Runs the external NF-e program for one request and turns what it leaves behind into a
 * ResultadoNFe. The exchange goes through files: the folders come from the program's settings, the
 * key and flags through a configuration file, the request into the reading folder, and the answer
 * back as XML, text, PDF, an error file or standard output. From clearing old answers to reading
 * the new one, executa works under a lock file. It marks the answer files present before the run
 * and compares them afterwards, so that order must be kept.
 */
#include "nfe/ProgramaNFe.h"

#include <stdexcept>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include "nfe/LeitorPedido.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"

namespace nfe {

namespace {

QString arquivoConfig() { return ArquivoConfigNFe(); }

/// The file of the folder whose name matches without regard to case; empty when none.
QString achaArquivo(const QString &pasta, const QString &nome)
{
    // Qt takes an empty folder name as the current directory, so an undefined folder such as
    // PathDANFE must not reach the search.
    if (pasta.isEmpty() || nome.isEmpty())
        return {};
    const QString caminho = Paths::findNoCase(pasta, nome);
    return QFileInfo::exists(caminho) ? caminho : QString();
}

/// Size and time of a file, to tell an answer of this run from one left by an earlier run.
struct Marca
{
    QString caminho;
    qint64 tamanho = -1;
    QDateTime alterado;
    // Path, size and time must all match. A Marca without a path matches nothing, so when no file
    // was there before the run, one found later counts as new.
    bool igual(const QString &outro) const
    {
        if (caminho.isEmpty() || outro != caminho)
            return false;
        const QFileInfo f(outro);
        return f.size() == tamanho && f.lastModified() == alterado;
    }
};

Marca marca(const QString &caminho)
{
    Marca m;
    if (caminho.isEmpty())
        return m;
    const QFileInfo f(caminho);
    m.caminho = caminho;
    m.tamanho = f.size();
    m.alterado = f.lastModified();
    return m;
}

// An unreadable file and an empty one both give an empty array; only `ok` tells them apart.
QByteArray leBytes(const QString &caminho, bool *ok = nullptr)
{
    QFile f(caminho);
    const bool aberto = f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = aberto;
    return aberto ? f.readAll() : QByteArray();
}

// The last line is terminated too: the lines A and B become "A\r\nB\r\n" in Windows-1252.
QByteArray emLinhas(const QStringList &linhas)
{
    QString texto;
    for (const QString &l : linhas)
        texto += l + QStringLiteral("\r\n");
    return Win1252::encode(texto);
}

// Rounds up, so a wait under one second is not shown as 0: 1 gives 1, 1000 gives 1 and 1500 gives
// 2.
QString textoSegundos(int ms) { return QString::number((ms + 999) / 1000); }

} // namespace

// `erro` reports the first problem found: no settings file, then no reading folder, then no return
// folder. An undefined DANFE folder is not an error here, because only the verbs answered by a PDF
// need it, and executa checks it for them.
LocaisNFe leLocais()
{
    LocaisNFe l;
    l.arquivoIni = Paths::settingsFile(kIniPrograma);
    if (!QFileInfo::exists(l.arquivoIni)) {
        l.erro = QStringLiteral("Erro. Não foi possível localizar o arquivo de configuração da NF-e.");
        return l;
    }
    const IniFile ini(l.arquivoIni);
    // A blank value stays empty, which the checks below rely on; cleanPath turns "C:/nfe//ret/"
    // into "C:/nfe/ret", so paths built from it have one form.
    auto pasta = [&ini](const QString &chave) {
        const QString v = ini.readString(kSecaoGeral, chave).trimmed();
        return v.isEmpty() ? QString() : QDir::cleanPath(v);
    };
    l.leitura = pasta(kPathLeitura);
    l.retorno = pasta(kPathRetorno);
    l.danfe = pasta(kPathDANFE);
    l.xml = pasta(kPathXML);
    l.ambiente = ambienteDoTexto(ini.readString(kSecaoWebService, kAmbiente));
    if (l.leitura.isEmpty())
        l.erro = QStringLiteral("A pasta de leitura da NF-e (PathLeitura) não está definida em %1.").arg(l.arquivoIni);
    else if (l.retorno.isEmpty())
        l.erro = QStringLiteral("A pasta de retorno da NF-e (PathRetorno) não está definida em %1.").arg(l.arquivoIni);
    return l;
}

ProgramaNFe::ProgramaNFe() : m_executor(ExecutaPrograma) {}

// A configured path is returned as written, without checking that it exists; otherwise the program
// is expected beside this application's executable.
QString ProgramaNFe::caminhoPrograma()
{
    const QString definido = IniFile(arquivoConfig()).readString(kSecaoNFe, kChavePrograma).trimmed();
    if (!definido.isEmpty())
        return definido;
    return QDir(QCoreApplication::applicationDirPath()).filePath(kProgramaNFe);
}

// Zero or a negative setting falls back to the default, so 0 does not mean "do not wait". executa
// uses this value both for the lock and for the program's run.
int ProgramaNFe::esperaSegundos()
{
    const int s = IniFile(arquivoConfig()).readInteger(kSecaoNFe, kEsperaNFeSegundos, kEsperaPadraoSegundos);
    return s > 0 ? s : kEsperaPadraoSegundos;
}

QString ProgramaNFe::pastaBase() { return Paths::dataDir(); }

// Returns the path of REQ/INTPOS.TMP, which the caller still has to write, or an empty string with
// the reason in `erro` when that pointer is given.
QString ProgramaNFe::preparaRequisicao(QString *erro)
{
    const QDir base(pastaBase());
    for (const char *p : {"REQ", "RESP", "BACKUP", "BACKUP/NFE"})
        if (!base.mkpath(QString::fromLatin1(p))) {
            if (erro)
                *erro = QStringLiteral("Não foi possível criar a pasta %1.").arg(base.filePath(QString::fromLatin1(p)));
            return {};
        }
    // Files of an earlier exchange are removed on both sides, so an old RESP/INTPOS.001 cannot be
    // read as the answer to the new request. A missing file is fine; one that cannot be deleted
    // stops the preparation.
    for (const char *p : {"REQ/INTPOS.TMP", "REQ/INTPOS.001", "RESP/INTPOS.STS", "RESP/INTPOS.001"}) {
        const QString f = base.filePath(QString::fromLatin1(p));
        if (QFileInfo::exists(f) && !QFile::remove(f)) {
            if (erro)
                *erro = QStringLiteral("Não foi possível apagar o arquivo %1.").arg(f);
            return {};
        }
    }
    return base.filePath(QStringLiteral("REQ/INTPOS.TMP"));
}

// Tells only that the settings file exists; leLocais can still report an undefined folder in it.
bool ProgramaNFe::configurado() { return QFileInfo::exists(Paths::settingsFile(kIniPrograma)); }

// Renames the file within its own folder to the first free number from 2 up: with "logerro-77.EP2"
// present, "logerro-77.txt" becomes "logerro-77.EP3". Returns the new path, or an empty string
// when the rename fails; a failed rename does not try the next number.
QString ProgramaNFe::arquivaErro(const QString &arquivo)
{
    const QFileInfo f(arquivo);
    const QDir pasta = f.dir();
    const QString base = f.completeBaseName();
    for (int k = 2; k < 100000; ++k) {
        const QString nome = base + QStringLiteral(".EP") + QString::number(k);
        // The first k free in any letter case: an earlier "logerro-77.ep2" counts.
        if (QFileInfo::exists(Paths::findNoCase(pasta.path(), nome)))
            continue;
        const QString destino = pasta.filePath(nome);
        return QFile::rename(arquivo, destino) ? destino : QString();
    }
    return {};
}

ResultadoNFe ProgramaNFe::executa(Verbo verbo, int numero, const QString &chave, const QStringList &linhas)
{
    return executa(verbo, numero, chave, emLinhas(linhas));
}

// The request carries the path of the note's reply XML, in the letter case found on disk, or the
// expected name when there is no such file. A settings error is not handled here: executa reads
// the settings again and stops on it before anything runs.
ResultadoNFe ProgramaNFe::solicitaDanfe(int numero, const QString &chave, const QString &protocoloDpec)
{
    const LocaisNFe l = leLocais();
    QString xml = achaArquivo(l.retorno, nomeXmlRetorno(numero, chave));
    if (xml.isEmpty())
        xml = QDir(l.retorno).filePath(nomeXmlRetorno(numero, chave));
    return executa(Verbo::Danfe, numero, chave, pedidoDanfe(QDir::toNativeSeparators(xml), protocoloDpec));
}

// Once the lock is taken, each return below releases it through the destructor of `trava`.
// `pedido` is written only for verbs that carry a number; for the others it is not sent. Failures
// come back in `situacao` and `mensagem`.
ResultadoNFe ProgramaNFe::executa(Verbo verbo, int numero, const QString &chave, const QByteArray &pedido)
{
    const DescricaoVerbo &d = descricao(verbo);
    ResultadoNFe r;
    r.chave = chave;
    const LocaisNFe l = leLocais();
    if (!l.erro.isEmpty()) {
        r.situacao = Situacao::SemConfiguracao;
        r.mensagem = l.erro;
        return r;
    }
    if (d.resposta == TipoResposta::Pdf && l.danfe.isEmpty()) {
        r.situacao = Situacao::SemConfiguracao;
        r.mensagem = QStringLiteral("A pasta da DANFE (PathDANFE) não está definida em %1.").arg(l.arquivoIni);
        return r;
    }
    // Missing folders are created; an undefined DANFE folder is skipped, since the check above has
    // already stopped the verbs that need it.
    for (const QString &pasta : {l.leitura, l.retorno, l.danfe})
        if (!pasta.isEmpty() && !QDir().mkpath(pasta)) {
            r.situacao = Situacao::SemConfiguracao;
            r.mensagem = QStringLiteral("Não foi possível criar a pasta %1 da NF-e.").arg(pasta);
            return r;
        }
    const int esperaMs = esperaSegundos() * 1000;

    // One request at a time per program folder: Config.ini holds one key and one denial.
    // A lock of a desk of this machine that died is found by its process id; one of another
    // machine sharing the folder, by an age no request reaches.
    QLockFile trava(QDir(Paths::settingsDir()).filePath(kProgramaNFe + QStringLiteral(".lock")));
    // With a wait of 60 seconds the lock becomes stale after 120, beyond the time limit given to
    // the program's run.
    trava.setStaleLockTime(esperaMs + 60000);
    const QDeadlineTimer prazo(esperaMs);
    // Each attempt waits up to 100 ms. Only a lock held by someone else is worth waiting for;
    // another error, such as no permission to create the file, ends the loop at once.
    while (!trava.tryLock(100)) {
        if (trava.error() != QLockFile::LockFailedError || prazo.hasExpired()) {
            r.situacao = Situacao::Ocupado;
            r.mensagem = QStringLiteral("Outro envio de NF-e desta pasta não terminou em %1 segundos. "
                                        "Tente novamente; a nota continua pendente.")
                             .arg(textoSegundos(esperaMs));
            return r;
        }
        // Lets the window repaint while waiting, but holds back clicks and keys so the user cannot
        // start another action meanwhile. Timers and other events still run, so state outside this
        // method may change here.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    // Answers of an earlier run are not taken for this one: the denial and the DPEC values
    // are cleared with the key's writing, a stale error file is archived unread, and a reply
    // XML already there counts only when the program writes it again.
    if (d.comNumero) {
        // This must come before the request is written and the program starts: if the key or the
        // flags cannot be written, the method ends with Falha and nothing is sent.
        try {
            GravaChaveNFe(chave);
            IniFile config(arquivoConfig());
            if (!config.writeString(kSecaoPassNFe, kDenegada, QStringLiteral("N"))
                || !config.writeString(kSecaoPassNFe, kDuplicidade, QString()))
                throw std::runtime_error(
                    QStringLiteral("Não foi possível gravar o arquivo %1.").arg(config.path()).toStdString());
            if (verbo == Verbo::Dpec)
                LimpaProtocoloDPEC();
            if (verbo == Verbo::DpecSefaz)
                LimpaConfirmaDPEC();
        } catch (const std::runtime_error &erro) {
            r.situacao = Situacao::Falha;
            r.mensagem = QString::fromStdString(erro.what());
            return r;
        }
    }
    const QString nomeErroVerbo = nomeErro(verbo, numero);
    if (const QString velho = achaArquivo(l.retorno, nomeErroVerbo); !velho.isEmpty())
        arquivaErro(velho);
    // Reply XML files of this note number already there (under any key: the program settles
    // the key, so the reply's name is known only after the run).
    QList<Marca> xmlAntes;
    {
        // Dropping the last four characters of a name built with an empty key leaves the start
        // shared by this number's replies. Matching too many files does no harm, as each mark is
        // compared by its full path.
        const QString inicio = nomeXmlRetorno(numero, QString()).chopped(4).toLower();
        const QDir pasta(l.retorno);
        for (const QString &nome : pasta.entryList(QDir::Files))
            if (nome.toLower().startsWith(inicio))
                xmlAntes << marca(pasta.filePath(nome));
    }
    // True only for a file unchanged since before the run; one the program has rewritten differs
    // in size or time and counts as new. An empty path gives false.
    auto jaExistia = [&xmlAntes](const QString &arquivo) {
        for (const Marca &m : xmlAntes)
            if (m.igual(arquivo))
                return true;
        return false;
    };
    // The verb's other answer files as they were: one of an earlier run is not this run's.
    auto arquivoResposta = [&]() -> QString {
        // Called before and after the run, so both look for the same name under the caller's key.
        // XmlNota gives no path because its key may change during the run, and `xmlAntes` covers
        // it; SaidaPadrao answers without a file.
        switch (d.resposta) {
        case TipoResposta::Pdf: return achaArquivo(l.danfe, nomeDanfe(chave));
        case TipoResposta::XmlCancelamento: return achaArquivo(l.retorno, nomeCancelamento(numero, chave));
        case TipoResposta::TextoConsulta: return achaArquivo(l.retorno, nomeConsulta(numero));
        case TipoResposta::Inutilizacao: return achaArquivo(l.retorno, nomeInutilizacaoTxt(numero));
        case TipoResposta::XmlNota:
        case TipoResposta::SaidaPadrao: break;
        }
        return {};
    };
    // Must be taken before the program starts, or its new answer would be marked as old.
    const Marca respostaAntes = marca(arquivoResposta());

    if (d.comNumero) {
        // A request of another letter case left by an earlier send is replaced, not kept beside.
        QString destino = achaArquivo(l.leitura, nomePedido(verbo, numero));
        if (destino.isEmpty())
            destino = QDir(l.leitura).filePath(nomePedido(verbo, numero));
        // A short write or a failed flush counts as failure, so the program is not started on a
        // truncated request. The file is closed at the end of this block, before the run.
        QFile f(destino);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(pedido) != pedido.size() || !f.flush()) {
            r.situacao = Situacao::Falha;
            r.mensagem = QStringLiteral("Não foi possível gravar a requisição %1.").arg(destino);
            return r;
        }
    }

    QStringList argumentos{d.nome};
    if (d.comNumero)
        argumentos << QString::number(numero);
    // The program inherits this process's environment plus the settings and data folders in use
    // here, so both sides can work on the same files.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QUARVEL_CONFIG_DIR"), Paths::settingsDir());
    ambiente.insert(QStringLiteral("QUARVEL_DATA_DIR"), Paths::dataDir());
    const QString programa = caminhoPrograma();
    const Execucao e = m_executor(programa, argumentos, pastaBase(), ambiente, esperaMs);
    // Kept before the state is checked, so the output is also available to the caller after a
    // timeout.
    r.saida = e.saida;
    // Answer files are not read after a timeout. The request may already have been sent on, which
    // is why the message asks for a query before another send.
    if (e.estado == Execucao::TempoEsgotado) {
        r.situacao = Situacao::Falha;
        r.mensagem = QStringLiteral("O programa da NF-e não terminou em %1 segundos e foi interrompido. "
                                    "A nota continua pendente; consulte a situação dela antes de enviá-la de novo.")
                         .arg(textoSegundos(esperaMs));
        return r;
    }
    if (e.estado == Execucao::NaoIniciou) {
        r.situacao = Situacao::Falha;
        r.mensagem = QStringLiteral("Não foi possível executar o programa da NF-e (%1): %2. A nota continua pendente.")
                         .arg(programa, e.erro);
        return r;
    }

    // The answers, in their order: the key, the denial, the reply, the error file.
    const TNFeDados dados = LeDadosNFe();
    // The program may settle a key other than the one sent. From here `r.chave` holds the valid
    // one, and the XmlNota lookup below depends on it; an empty key keeps the caller's.
    if (!dados.Chave.isEmpty() && dados.Chave != chave) {
        r.chave = dados.Chave;
        r.chaveAdotada = true;
    }
    const bool denegada = dados.Denegada == QLatin1String("S");
    r.duplicidade = dados.Duplicidade;
    r.protocoloDpec = LeProtocoloDPEC().trimmed();
    r.confirmaDpec = LeConfirmaDPEC();

    // This lambda and the two after it fill the shared `r` and return a copy. A case can return
    // that directly or, as the denied note does, call for the effect on `r` and then adjust it.
    auto semResposta = [&] {
        r.situacao = Situacao::SemResposta;
        r.mensagem = e.codigoSaida != 0
                         ? QStringLiteral("O programa da NF-e terminou com o código %1 sem deixar resposta. "
                                          "A nota continua pendente.")
                               .arg(e.codigoSaida)
                         : QStringLiteral("O programa da NF-e terminou sem deixar resposta (nem XML de retorno "
                                          "nem arquivo de erro). A nota continua pendente.");
        return r;
    };

    // The error file of this run.
    auto leErro = [&](const QString &arquivo) {
        QString texto;
        Win1252::readFile(arquivo, texto);
        r.linhasErro = Win1252::splitLines(texto);
        // Empty lines at the end of the file would otherwise appear as blank lines in `mensagem`.
        while (!r.linhasErro.isEmpty() && r.linhasErro.last().isEmpty())
            r.linhasErro.removeLast();
        // The record and field codes of a refused request named as the clerk knows the field.
        if (pedido.startsWith("QV"))
            r.linhasErro = nomeiaCampos(r.linhasErro, pedido);
        r.situacao = Situacao::Rejeitada;
        // Archived only after its lines are read. If the rename fails, the rejection still stands
        // and a warning is added to `avisos`.
        r.erroArquivado = arquivaErro(arquivo);
        r.mensagem = r.linhasErro.join(QLatin1Char('\n'));
        if (r.erroArquivado.isEmpty())
            r.avisos << QStringLiteral("Não foi possível renomear o arquivo de erro %1.").arg(arquivo);
        return r;
    };

    // A reply XML of this run, read and renamed to the key it names.
    auto leXml = [&](const QString &arquivo, Situacao situacao) {
        // An unreadable or unparsable file gives ErroResposta and leaves `arquivoResposta` and
        // `conteudoResposta` unset; they are filled only once the reply has been understood.
        bool ok = false;
        const QByteArray bytes = leBytes(arquivo, &ok);
        if (!ok) {
            r.situacao = Situacao::ErroResposta;
            r.mensagem = QStringLiteral("Não foi possível ler o XML de retorno %1.").arg(arquivo);
            return r;
        }
        const LeituraRetorno lido = leRetornoXml(bytes);
        if (!lido.ok()) {
            r.situacao = Situacao::ErroResposta;
            r.mensagem = lido.erro;
            return r;
        }
        r.retorno = lido.retorno;
        r.conteudoResposta = bytes;
        r.arquivoResposta = arquivo;
        r.situacao = situacao;
        // Example: the note went under key K1 and the reply names K2. The file is renamed to K2's
        // name unless one already exists there, and `r.chave` becomes K2 even when the rename does
        // not happen. `arquivoResposta` keeps the name the file really has.
        if (d.resposta == TipoResposta::XmlNota && !lido.retorno.chave.isEmpty()
            && lido.retorno.chave != r.chave) {
            const QString novo = QDir(l.retorno).filePath(nomeXmlRetorno(numero, lido.retorno.chave));
            if (QFileInfo::exists(novo))
                r.avisos << QStringLiteral("O XML de retorno não foi renomeado para %1: já existe um arquivo "
                                           "com esse nome.")
                                .arg(novo);
            else if (!QFile::rename(arquivo, novo))
                r.avisos << QStringLiteral("Não foi possível renomear o XML de retorno %1 para %2.").arg(arquivo, novo);
            else
                r.arquivoResposta = novo;
            r.chave = lido.retorno.chave;
        }
        // Warnings reach the user through `mensagem`, but `situacao` stays as it was: a failed
        // rename does not undo an authorization.
        if (!r.avisos.isEmpty())
            r.mensagem = r.avisos.join(QLatin1Char('\n'));
        return r;
    };

    const QString erroNovo = achaArquivo(l.retorno, nomeErroVerbo);
    switch (d.resposta) {
    case TipoResposta::XmlNota: {
        QString xml = achaArquivo(l.retorno, nomeXmlRetorno(numero, r.chave));
        // An XML untouched by this run is dropped, so the decision falls to the error file and
        // then to semResposta.
        if (jaExistia(xml))
            xml.clear();
        // The denial flag decides even when there is no XML. If the XML cannot be read or parsed,
        // `retorno` is emptied and the ErroResposta set by leXml is replaced by Denegada just
        // below.
        if (denegada) {
            if (!xml.isEmpty()) {
                leXml(xml, Situacao::Denegada);
                if (r.situacao == Situacao::ErroResposta)
                    r.retorno = RetornoXML();
            }
            r.situacao = Situacao::Denegada;
            r.mensagem = QStringLiteral("Nota fiscal será cancelada por ter sido denegada do SeFaz.");
            return r;
        }
        if (!xml.isEmpty())
            return leXml(xml, Situacao::Autorizada);
        if (!erroNovo.isEmpty())
            return leErro(erroNovo);
        return semResposta();
    }
    case TipoResposta::XmlCancelamento: {
        QString xml = arquivoResposta();
        // As with the note's XML, a new reply comes before an error file, and an unchanged one
        // counts as none.
        if (respostaAntes.igual(xml))
            xml.clear();
        if (!xml.isEmpty())
            return leXml(xml, Situacao::Respondida);
        if (!erroNovo.isEmpty())
            return leErro(erroNovo);
        return semResposta();
    }
    case TipoResposta::Pdf: {
        const QString pdf = arquivoResposta();
        // A DANFE already in the folder counts only if the program wrote it again, so a reprint
        // that leaves the old PDF untouched is reported as not generated.
        if (pdf.isEmpty() || respostaAntes.igual(pdf)) {
            r.situacao = Situacao::SemResposta;
            r.mensagem = QStringLiteral("O programa da NF-e não gerou a DANFE da chave %1.").arg(chave);
            return r;
        }
        r.situacao = Situacao::Respondida;
        r.arquivoResposta = pdf;
        return r;
    }
    case TipoResposta::TextoConsulta:
    case TipoResposta::Inutilizacao: {
        QString arquivo = arquivoResposta();
        if (respostaAntes.igual(arquivo))
            arquivo.clear();
        // Here the error file comes first, unlike in the XML cases: a text answer is used only
        // when the run left no error.
        if (!erroNovo.isEmpty())
            return leErro(erroNovo);
        if (arquivo.isEmpty())
            return semResposta();
        r.situacao = Situacao::Respondida;
        r.arquivoResposta = arquivo;
        r.conteudoResposta = leBytes(arquivo);
        if (d.resposta == TipoResposta::Inutilizacao) {
            // The text file is the answer; the XML only adds `retorno`. Its absence leaves
            // `retorno` empty and the result still Respondida.
            const QString xml = achaArquivo(l.retorno, nomeInutilizacaoXml(numero));
            if (!xml.isEmpty()) {
                const LeituraRetorno lido = leRetornoXml(leBytes(xml));
                r.retorno = lido.retorno;
            }
        }
        return r;
    }
    case TipoResposta::SaidaPadrao:
        // The answer is the output itself, already in `r.saida`. Blank output means no answer
        // whatever the exit code, and a nonzero code with some output still counts as answered.
        if (e.saida.trimmed().isEmpty()) {
            r.situacao = Situacao::SemResposta;
            r.mensagem = QStringLiteral("O serviço da NF-e não respondeu (código %1).").arg(e.codigoSaida);
            return r;
        }
        r.situacao = Situacao::Respondida;
        return r;
    }
    // Each case above returns, so this is reached only with a value outside them.
    return r;
}

} // namespace nfe
