/*
 * Builds the two lists of issued notes over CmpNfs, reads a single note into a Nota, and drives
 * its reprint, print confirmation or cancellation. A caller opens a list, takes the key of the
 * current row and reads the note with le; the checks and actions then work on that snapshot.
 * Guarded writes receive the values read as the old ones, so a row changed in between is not
 * overwritten unnoticed. A sent note is cancelled by an external program and the row is read again
 * to learn the outcome, while cancelaNaoEnviada asks the NF-e program first, where one is needed,
 * and writes the row itself. Both roads share one replaceable executor.
 */
#include "rma/NotasEmitidasRomaneio.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTime>

#include "lists/FiltroEmpresa.h"
#include "nfe/CartaCorrecao.h"
#include "nfe/ContratoNFe.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "rma/TfmManRomLista.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"
#include "services/NFeUtil.h"

namespace NotasEmitidas {

namespace {

// Qualified with the table because the lists join FinFor and GerUsu to CmpNfs.
const QString kEmpresa = QStringLiteral("CmpNfs.CodEmp");

// Holds the one executor that programa() and executor() share. It is empty until defineExecutor
// fills it, and it is returned by reference so that the assignment reaches the stored object.
nfe::Executor &executorGuardado()
{
    static nfe::Executor e;
    return e;
}

// A null column and a blank one both come out as an empty string. That is why the guarded writes
// below turn an empty text back into a null before handing it over as the old value.
QString texto(const QSqlQuery &q, const char *c) { return q.value(QLatin1String(c)).toString().trimmed(); }

// Gives the Order by that closes the list's SQL, with its leading space because it is appended
// directly to the conditions. An index outside 0 and 1 falls to the order by note number.
QString ordem(Variante v, int indice)
{
    // The cancellation list has one fixed order, so the index chosen is ignored here.
    if (v == Variante::Cancelamento)
        return QStringLiteral(" Order by CmpNfs.DteNfs,CmpNfs.SeqNfs");
    switch (indice) {
    case 0: return QStringLiteral(" Order by CmpNfs.CodFor,CmpNfs.NroNfs");
    case 1: return QStringLiteral(" Order by CmpNfs.DteFat,CmpNfs.NroNfs");
    default: return QStringLiteral(" Order by CmpNfs.NroNfs");
    }
}

// The three parameters bear the names of the key fields by which preparaLista ties the items to
// the list's row; renaming one side alone would break the link. The item code is joined in SQL:
// group 1, subgroup 2 and product 30 read as "1.2.30".
QString sqlItens()
{
    return QStringLiteral(
        "Select CmpNf2.CodEmp, CmpNf2.DteNfs, CmpNf2.SeqNfs, CmpNf2.SeqNf2,"
        " CmpNf2.CodGru || '.' || CmpNf2.CodSub || '.' || CmpNf2.CodPro as CodIte, CmpNf2.DesNf2, CmpNf2.QtpNf2,"
        " CmpNf2.VluNf2, CmpNf2.IpiNf2, CmpNf2.IcmNf2, CmpNf2.TotIte, CmpNf2.NroNf2 From CmpNf2"
        " Where CmpNf2.CodEmp = :CodEmp and CmpNf2.DteNfs = :DteNfs and CmpNf2.SeqNfs = :SeqNfs Order by CmpNf2.NroNf2");
}

nfe::ProgramaNFe programa()
{
    nfe::ProgramaNFe p;
    // The executor is handed over only when one was set; otherwise the program object keeps
    // whatever it runs with by default.
    if (executorGuardado())
        p.defineExecutor(executorGuardado());
    return p;
}

} // namespace

// Copies the packing-list list once per variant and changes the copy, so the original declaration
// stays untouched. Both results are static and live until the program ends, which makes the
// returned reference valid to keep.
const ListaDeclarada &lista(Variante v)
{
    auto monta = [](Variante variante) {
        ListaDeclarada d = ListaRomaneios::lista();
        // No status filter: the variant's condition decides the rows.
        d.filtros.removeIf([](const FiltroDeclarado &f) { return f.nome == QLatin1String("SITNFS"); });
        // Only the reprint declares FLGIMP; seleciona sets it for that variant alone, and the two
        // places have to stay in step.
        if (variante == Variante::Reimpressao)
            d.filtros.append({"FLGIMP", " Impressão Confirmada ? ", CaixaFiltro::Opcao, "CmpNfs.FlgImp", FiltroLista::Igual,
                              FiltroLista::Texto, {}});
        d.outras << QStringLiteral("CmpNfs.FlgImp") << QStringLiteral("CmpNfs.ID_CMPNFS");
        // In SQL a null SitNfs satisfies neither of these comparisons, so a row without status
        // appears in neither list.
        const QString condicao =
            variante == Variante::Reimpressao
                ? QStringLiteral("Where CmpNfs.EnvNfe = 'Sim' and CmpNfs.NroNfs > 0 and CmpNfs.SitNfs <> 'Cancelado'")
                : QStringLiteral("Where CmpNfs.SitNfs <> 'Cancelado' and CmpNfs.SitNfs <> 'Nao Concluido'");
        // The origin ends with the variant's Where, so every opener below can append its own
        // conditions starting with "and".
        d.origem = QStringLiteral("\nFrom CmpNfs LEFT JOIN FinFor ON (CmpNfs.CodFor = FinFor.CodFor)\n"
                                  "LEFT JOIN GerUsu ON (CmpNfs.CodUsu = GerUsu.CodUsu)\n")
                   + condicao;
        return d;
    };
    static const ListaDeclarada reimpressao = monta(Variante::Reimpressao);
    static const ListaDeclarada cancelamento = monta(Variante::Cancelamento);
    return v == Variante::Reimpressao ? reimpressao : cancelamento;
}

// Sets the keys and the master link of both queries. The items carry the list's three key fields
// plus SEQNF2, which tells the lines of one note apart.
void preparaLista(Query &l, Query &itens)
{
    l.setKeyFields(QStringLiteral("CODEMP;DTENFS;SEQNFS"));
    itens.setSql(sqlItens());
    itens.setKeyFields(QStringLiteral("CODEMP;DTENFS;SEQNFS;SEQNF2"));
    // Links the items to the list's current row by the same three names that sqlItens uses as
    // parameters.
    itens.setMaster(&l, QStringLiteral("CODEMP;DTENFS;SEQNFS"));
}

// Ignores the filters and the order of the form: the day is bound as a parameter and the rows come
// by note number in both variants.
void abreDoDia(Variante v, Query &l, const QDate &dia, const ContextoLogin &contexto)
{
    AbreComEmpresa(l,
                   lista(v).selecao() + CondicaoEmpresa(contexto, kEmpresa)
                       + QStringLiteral(" and CmpNfs.DteNfs = :DteNfs Order by CmpNfs.NroNfs"),
                   {{QStringLiteral("DteNfs"), dia}}, contexto);
}

// Assembles the SQL in a fixed sequence: the variant's select with its Where, the company
// condition, the filters' conditions, and the order last. The parameters come from the same
// FiltroLista that produced the conditions, so both must be taken after the last define.
void seleciona(Variante v, Query &l, const Filtro &f, const ContextoLogin &contexto)
{
    FiltroLista fl = lista(v).filtroLista();
    lista(v).define(fl, f.valores);
    // Only 0 and 1 narrow the list: 0 asks for "Sim", 1 for "Nao". The default of 2 leaves FLGIMP
    // undefined, so confirmed and unconfirmed notes both come.
    if (v == Variante::Reimpressao && (f.impressao == 0 || f.impressao == 1))
        fl.define(QStringLiteral("FLGIMP"), f.impressao == 0 ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    AbreComEmpresa(l, lista(v).selecao() + CondicaoEmpresa(contexto, kEmpresa) + fl.condicao() + ordem(v, f.ordem),
                   fl.parametros(), contexto);
}

// The variant's own condition stays in force beside the key. After a cancellation the row
// therefore vanishes from either list, since both demand a status other than "Cancelado".
void abreUm(Variante v, Query &l, const Romaneio::Chave &k, const ContextoLogin &contexto)
{
    AbreComEmpresa(l,
                   lista(v).selecao() + CondicaoEmpresa(contexto, kEmpresa)
                       + QStringLiteral(" and CmpNfs.CodEmp = :CodEmp and CmpNfs.DteNfs = :DteNfs"
                                        " and CmpNfs.SeqNfs = :SeqNfs"),
                   {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteNfs"), k.dteNfs},
                    {QStringLiteral("SeqNfs"), k.seqNfs}},
                   contexto);
}

// With the list closed or without rows the result is a default key, so callers must not take it
// for an existing packing list.
Romaneio::Chave chaveAtual(const Query &l)
{
    if (!l.isActive() || l.isEmpty())
        return {};
    return {l.value(QStringLiteral("CODEMP")).toInt(), l.value(QStringLiteral("DTENFS")).toDate(),
            l.value(QStringLiteral("SEQNFS")).toInt()};
}

// Takes the snapshot that the checks and guarded writes start from, by full key and without a
// variant's condition, so a cancelled note is found too. No row gives nullopt.
std::optional<Nota> le(const Romaneio::Chave &k)
{
    QSqlQuery q = Database::exec(
        QStringLiteral("Select ID_CMPNFS, NRONFS, SEQNFE, SITNFS, FLGNFE, ENVNFE, IMPNFE, FLGIMP, FLGATU, OBCNFS,"
                       " DTECAN, HRECAN, USUCAN, NFETHCANC, PRCNFE, DTCNFE, HRCNFE From CmpNfs"
                       " Where CodEmp = :CodEmp and DteNfs = :DteNfs and SeqNfs = :SeqNfs"),
        {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteNfs"), k.dteNfs}, {QStringLiteral("SeqNfs"), k.seqNfs}});
    if (!q.next())
        return std::nullopt;
    Nota n;
    n.chave = k;
    n.id = q.value(0).toInt();
    n.nroNfs = q.value(1).isNull() ? 0 : q.value(1).toInt();
    n.seqNfe = texto(q, "SEQNFE");
    n.sitNfs = texto(q, "SITNFS");
    n.flgNfe = texto(q, "FLGNFE");
    n.envNfe = texto(q, "ENVNFE");
    n.impNfe = texto(q, "IMPNFE");
    n.flgImp = texto(q, "FLGIMP");
    n.flgAtu = texto(q, "FLGATU");
    // Unlike the flags, this remark is not trimmed: cancelaNaoEnviada passes it back as the
    // column's old value, so it has to match what is stored.
    n.obcNfs = q.value(QStringLiteral("OBCNFS")).toString();
    n.dteCan = q.value(QStringLiteral("DTECAN")).toDate();
    n.hreCan = texto(q, "HRECAN");
    // Kept as a variant instead of an int, because it also returns as an old value and a missing
    // user must not become user 0.
    n.usuCan = Database::cleaned(q.value(QStringLiteral("USUCAN")));
    n.nfethCanc = Database::cleaned(q.value(QStringLiteral("NFETHCANC")));
    n.prcNfe = texto(q, "PRCNFE");
    n.dtcNfe = Database::cleaned(q.value(QStringLiteral("DTCNFE")));
    n.hrcNfe = texto(q, "HRCNFE");
    return n;
}

void defineExecutor(nfe::Executor e) { executorGuardado() = std::move(e); }

// Falls back to ExecutaPrograma when nothing was set, so cancelaEnviada can call the result
// without testing it.
nfe::Executor executor() { return executorGuardado() ? executorGuardado() : nfe::Executor(ExecutaPrograma); }

// ---- reprint

QString recusaReimpressao(const Nota &n)
{
    // Tested before the sending, so a note that was sent and later cancelled gets the message that
    // fits it.
    if (n.sitNfs == Romaneio::Cancelado)
        return QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal Cancelada.");
    if (!n.enviada() || n.nroNfs <= 0)
        return QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal não Enviada ao SEFAZ.");
    return {};
}

// Goes through programa(), so an executor set with defineExecutor also serves the reprint.
nfe::ResultadoNFe pedeDanfe(const Nota &n)
{
    nfe::ProgramaNFe p = programa();
    return p.solicitaDanfe(n.nroNfs, n.seqNfe);
}

bool perguntaImpressao(const Nota &n) { return n.impNfe == QLatin1String("Nao"); }

bool confirmaImpressao(const Nota &n)
{
    // A print confirmed meanwhile at another desk is taken as done, not written twice.
    const std::optional<Nota> agora = le(n.chave);
    // False covers two cases, a row that no longer exists and a print already confirmed; in both
    // nothing is written.
    if (!agora || agora->impNfe == QLatin1String("Sim"))
        return false;
    // The old values come from the fresh reading, not from the caller's n, which may be older.
    // ENVNFE must still be "Sim" for the row to be written.
    return EscritaGuardada(QStringLiteral("CmpNfs"))
        .chave(QStringLiteral("CODEMP"), n.chave.codEmp)
        .chave(QStringLiteral("DTENFS"), n.chave.dteNfs)
        .chave(QStringLiteral("SEQNFS"), n.chave.seqNfs)
        .exige(QStringLiteral("ENVNFE"), QStringLiteral("Sim"))
        .altera(QStringLiteral("IMPNFE"), agora->impNfe.isEmpty() ? QVariant() : QVariant(agora->impNfe), QStringLiteral("Sim"))
        .altera(QStringLiteral("FLGIMP"), agora->flgImp.isEmpty() ? QVariant() : QVariant(agora->flgImp), QStringLiteral("Sim"))
        .altera(QStringLiteral("FLGATU"), agora->flgAtu.isEmpty() ? QVariant() : QVariant(agora->flgAtu), QStringLiteral("F"))
        .atualiza();
}

// ---- cancellation of a sent note

QStringList argumentosCancelamento(const QString &primeiroArgumento, const QString &chaveAcesso, int codUsu)
{
    QStringList a = nfe::argumentosCartaCorrecao(primeiroArgumento, chaveAcesso, QStringLiteral("CM"), codUsu);
    // The two extra arguments are added only to an accepted list. Appending them to an empty one
    // would hide the refusal that cancelaEnviada recognises by emptiness.
    if (!a.isEmpty())
        a << QStringLiteral("CN") << QStringLiteral("PP");
    return a;
}

// Validates the access key through the arguments, runs the program and waits for it, then judges
// by the row. This side writes nothing to CmpNfs; the new status has to come from the program.
Desfecho cancelaEnviada(const Nota &n, const QString &primeiroArgumento, int codUsu)
{
    const QStringList argumentos = argumentosCancelamento(primeiroArgumento, n.seqNfe, codUsu);
    if (argumentos.isEmpty())
        return {false, QStringLiteral("A chave de acesso da nota fiscal %1 não é válida (\"%2\"): o cancelamento não foi "
                                      "solicitado.")
                           .arg(n.nroNfs)
                           .arg(n.seqNfe)};
    const QString prog = nfe::programaCartaCorrecao();
    // Works on a copy of the environment: the two directories reach the program started here
    // without changing this process's own variables.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QUARVEL_CONFIG_DIR"), Paths::settingsDir());
    ambiente.insert(QStringLiteral("QUARVEL_DATA_DIR"), Paths::dataDir());
    // The wait is configured in seconds and passed on in milliseconds, so 60 becomes 60000.
    const nfe::Execucao e = executor()(prog, argumentos, Paths::dataDir(), ambiente,
                                       nfe::ProgramaNFe::esperaSegundos() * 1000);
    // The note as the program left it decides; the run's end says why it was not cancelled.
    const std::optional<Nota> depois = le(n.chave);
    // Checked before looking at the run: a program that ended with code 3 but left the note
    // "Cancelado" still counts as a success.
    if (depois && depois->sitNfs == Romaneio::Cancelado)
        return {true, {}};
    QString porque;
    // The exit code is consulted last because it says something only when the program started and
    // ended by itself.
    if (e.estado == nfe::Execucao::NaoIniciou)
        porque = QStringLiteral("Não foi possível executar o programa de cancelamento (%1): %2.").arg(prog, e.erro);
    else if (e.estado == nfe::Execucao::TempoEsgotado)
        porque = QStringLiteral("O programa de cancelamento não terminou a tempo e foi interrompido.");
    else if (e.codigoSaida != 0)
        porque = QStringLiteral("O programa de cancelamento terminou com o código %1.").arg(e.codigoSaida);
    else
        porque = QStringLiteral("O programa de cancelamento terminou sem cancelar a nota.");
    return {false, porque + QStringLiteral(" A nota fiscal %1 continua como estava.").arg(n.nroNfs)};
}

// ---- cancellation of a note not sent

QString recusaMotivo(const QString &motivo)
{
    const QString t = motivo.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Campo de Preenchimento Obrigatorio não Informado.");
    // Counted on the trimmed text, so padding with spaces does not help: "Nota incorreta" has 14
    // characters and is refused, while "Nota incorreta." has 15 and passes.
    if (t.size() < 15)
        return QStringLiteral("Observações informadas tem que ter o minimo de 15 caracteres.");
    return {};
}

Caminho caminho(const Nota &n)
{
    // Sending is tested first and outweighs the number. Of the notes not sent, an NF-e one
    // numbered 120 goes to Inutiliza, and the same note with number 0 goes to SoCancela.
    if (n.enviada())
        return Caminho::Cancela;
    // A paper note's number or an empty one is never sent to the tax authority to be voided.
    return n.numeroNFe() ? Caminho::Inutiliza : Caminho::SoCancela;
}

QString recusaEmpresaNFe(const Nota &n)
{
    // A note that goes to no program needs neither state nor city, so the company is not even
    // queried.
    if (caminho(n) == Caminho::SoCancela)
        return {};
    QSqlQuery q = Database::exec(QStringLiteral("Select GerEmp.Id_FinUfe, GerEmp.Id_FinCie From GerEmp Where GerEmp.CodEmp = :C"),
                                 {{QStringLiteral("C"), n.chave.codEmp}});
    const bool achou = q.next();
    // A missing company row is reported like a missing state. The short circuit keeps value(0)
    // from being read without a row, and the city test below relies on this return as well.
    if (!achou || q.value(0).toInt() <= 0)
        return QStringLiteral("Empresa sem o Estado da NF-e no Cadastro. Informe o Estado da Empresa antes de cancelar a Nota Fiscal.");
    if (q.value(1).toInt() <= 0)
        return QStringLiteral("Empresa sem o Município da NF-e no Cadastro. Informe a Cidade da Empresa antes de cancelar a Nota Fiscal.");
    return {};
}

// Runs in three steps whose order matters: the company check, the NF-e program if the path needs
// one, and the write. Each of the first two returns early with feito false, so a failure there
// leaves the row untouched.
Resultado cancelaNaoEnviada(const Nota &n, const QString &motivo, int codUsu)
{
    Resultado r;
    const Caminho c = caminho(n);
    if (const QString recusa = recusaEmpresaNFe(n); !recusa.isEmpty()) {
        r.mensagem = recusa;
        return r;
    }
    // Start as the values read; only an answered cancellation replaces them.
    QString prcNfe = n.prcNfe, hrcNfe = n.hrcNfe;
    QVariant dtcNfe = n.dtcNfe;
    QByteArray xmlCancelamento;
    if (c != Caminho::SoCancela) {
        nfe::ProgramaNFe p = programa();
        nfe::ResultadoNFe x;
        if (c == Caminho::Inutiliza) {
            const QString cnpj = SoNumeros(Database::cleaned(Database::scalar(QStringLiteral("Select CgcEmp From GerEmp Where CodEmp = :C"),
                                                                              {{QStringLiteral("C"), n.chave.codEmp}}))
                                               .toString());
            // The voiding request carries this fixed reason. The text the user typed goes only to
            // the note's remark.
            x = p.executa(nfe::Verbo::Inutil, n.nroNfs, n.seqNfe,
                          nfe::pedidoInutilizacao(cnpj, QStringLiteral("NOTA CANCELADA ANTES DE ENVIAR AO SEFAZ"),
                                                  QDate::currentDate().year(), n.nroNfs));
        } else {
            // The cancellation, in contrast, points the program at the note's return XML, with the
            // platform's own separators, and sends the user's reason.
            const nfe::LocaisNFe l = nfe::leLocais();
            const QString xml = QDir::toNativeSeparators(QDir(l.retorno).filePath(nfe::nomeXmlRetorno(n.nroNfs, n.seqNfe)));
            x = p.executa(nfe::Verbo::Cancela, n.nroNfs, n.seqNfe, nfe::pedidoCancelamento(xml, motivo));
        }
        // Anything short of an answer ends here, before the write. The program's error lines go
        // along, and a general message fills in when it gave none.
        if (x.situacao != nfe::Situacao::Respondida) {
            r.linhasErro = x.linhasErro;
            r.mensagem = x.mensagem.isEmpty() ? QStringLiteral("O programa da NF-e não respondeu. A nota continua como estava.")
                                              : x.mensagem;
            return r;
        }
        // Only a cancellation brings a new protocol, date and time to store; after a voiding these
        // columns keep their values.
        if (c == Caminho::Cancela) {
            prcNfe = x.retorno.protocolo;
            dtcNfe = x.retorno.data;
            hrcNfe = x.retorno.hora;
            xmlCancelamento = x.conteudoResposta;
        }
    }
    // Undoes the null-to-empty conversion of texto, so that a column that was null is compared and
    // written as null.
    auto ouNulo = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    EscritaGuardada w(QStringLiteral("CmpNfs"));
    // Each altera names a column, the value read and the new one. Requiring ENVNFE as it was read
    // stops a note sent in the meantime from being cancelled by the path chosen for an unsent one.
    // The reason is cut to 150 characters.
    w.chave(QStringLiteral("CODEMP"), n.chave.codEmp)
        .chave(QStringLiteral("DTENFS"), n.chave.dteNfs)
        .chave(QStringLiteral("SEQNFS"), n.chave.seqNfs)
        .exige(QStringLiteral("ENVNFE"), ouNulo(n.envNfe))
        .altera(QStringLiteral("SITNFS"), n.sitNfs, Romaneio::Cancelado)
        .altera(QStringLiteral("OBCNFS"), n.obcNfs.isEmpty() ? QVariant() : QVariant(n.obcNfs), motivo.left(150))
        .altera(QStringLiteral("DTECAN"), n.dteCan.isValid() ? QVariant(n.dteCan) : QVariant(), QDate::currentDate())
        .altera(QStringLiteral("HRECAN"), ouNulo(n.hreCan), QTime::currentTime().toString(QStringLiteral("hh:mm:ss")))
        .altera(QStringLiteral("USUCAN"), n.usuCan, codUsu)
        .altera(QStringLiteral("FLGATU"), ouNulo(n.flgAtu), QStringLiteral("F"));
    // Marks the row only when the NF-e program took part; a note cancelled just here keeps
    // NFETHCANC as it was.
    if (c != Caminho::SoCancela)
        w.altera(QStringLiteral("NFETHCANC"), n.nfethCanc, 1);
    if (c == Caminho::Cancela) {
        // ARQNFECANC is not among the columns le reads, so its old value is given as null.
        w.altera(QStringLiteral("PRCNFE"), ouNulo(n.prcNfe), ouNulo(prcNfe))
            .altera(QStringLiteral("DTCNFE"), n.dtcNfe, dtcNfe)
            .altera(QStringLiteral("HRCNFE"), ouNulo(n.hrcNfe), ouNulo(hrcNfe))
            .altera(QStringLiteral("ARQNFECANC"), QVariant(), xmlCancelamento);
    }
    // A conflict leaves by exception from here, so feito becomes true only after the row was
    // written.
    w.atualiza();
    r.feito = true;
    return r;
}

} // namespace NotasEmitidas
