/*
 * Decides which actions a packing list's status allows and supplies the small lookups and texts
 * its forms need. LeEstado reads the row's state, Aceita weighs an action against it, and the
 * answer is an Aceite holding yes or no with an optional message. Apart from MudaSituacao, which
 * changes the status by a guarded write, the database is only read. Lookups that return an
 * optional give nullopt when no row fits.
 */
#include "rma/Romaneio.h"

#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "services/Funcoes.h"

namespace Romaneio {

namespace {

// Opens each refusal that has a text; recusa puts it in front, so the messages below hold only the
// reason.
const QString kNaoPode = QStringLiteral("Operação não Pode ser Realizada. ");

Aceite aceito() { return {true, {}}; }
// Without a reason the message stays empty, meaning refused with nothing to show. With "Romaneio
// Concluido." it reads "Operação não Pode ser Realizada. Romaneio Concluido."
Aceite recusa(const QString &m = {}) { return {false, m.isEmpty() ? QString() : kNaoPode + m}; }

/// The refusals of the editor and the list ("Operação ...").
Aceite recusaOperacao(const QString &s)
{
    if (s == Concluido)
        return recusa(QStringLiteral("Operação já Concluida."));
    if (s == Recebido || s == RecebidoParcialmente)
        return recusa(QStringLiteral("Operação com Recebimentos já Realizados."));
    if (s == SaldoNaoAtendido)
        return recusa(QStringLiteral("Operação com Saldo não Atendido."));
    if (s == Cancelado)
        return recusa(QStringLiteral("Operação Cancelada."));
    // Statuses not named above, such as Faturado, are refused without a text.
    return recusa();
}

/// The refusals of the note wizard and the note issue ("Romaneio ...").
Aceite recusaRomaneio(const QString &s)
{
    if (s == Concluido)
        return recusa(QStringLiteral("Romaneio Concluido."));
    if (s == Recebido || s == RecebidoParcialmente)
        return recusa(QStringLiteral("Romaneio com Recebimentos já Realizados."));
    if (s == SaldoNaoAtendido)
        return recusa(QStringLiteral("Romaneio com Saldo não Atendido."));
    if (s == Cancelado)
        return recusa(QStringLiteral("Romaneio Cancelado."));
    // This and the next status are named only here: they are open states that Editar accepts, but
    // a note cannot be issued from them.
    if (s == NaoConcluido)
        return recusa(QStringLiteral("Romaneio não Concluido."));
    if (s == ProcessoAlteracao)
        return recusa(QStringLiteral("Romaneio em Processo de Alteração."));
    return recusa();
}

// Reads by position, so a change in the column order of a Select must be followed in the indexes
// of its reader.
QString texto(const QSqlQuery &q, int i) { return Database::cleaned(q.value(i)).toString().trimmed(); }

} // namespace

// Also serves as the set of known statuses: Aceita checks against it for CancelarNota, so a new
// status missing here could not have its note cancelled.
const QStringList &Situacoes()
{
    static const QStringList s{NaoConcluido, ProcessoAlteracao, AguardandoNota, Concluido, Faturado,
                               RecebidoParcialmente, Recebido, SaldoNaoAtendido, Cancelado};
    return s;
}

// Compares the trimmed status with those each action accepts. The caller's Estado may be out of
// date, so a write that follows still needs its own guard.
Aceite Aceita(Acao acao, const Estado &estado)
{
    const QString s = estado.sitNfs.trimmed();
    switch (acao) {
    case Acao::Editar:
        if (s == NaoConcluido || s == ProcessoAlteracao)
            return aceito();
        return recusaOperacao(s);
    case Acao::Excluir:
        // Wider than editing by one status: a packing list waiting for its note can still be
        // deleted.
        if (s == NaoConcluido || s == ProcessoAlteracao || s == AguardandoNota)
            return aceito();
        return recusaOperacao(s);
    case Acao::Cancelar:
        // A concluded packing list is cancelled this way only while it has no note number. With
        // number 57 it is refused as "Operação já Concluida."
        if (s == Concluido && estado.nroNfs <= 0)
            return aceito();
        return recusaOperacao(s);
    case Acao::SaldoNaoAtendido:
        if (s == ProcessoAlteracao || s == AguardandoNota || s == Concluido || s == Faturado || s == RecebidoParcialmente)
            return aceito();
        return recusa();
    case Acao::NotaFiscal:
        if (s == AguardandoNota)
            return aceito();
        return recusaRomaneio(s);
    case Acao::CancelarNota:
        // The membership test matters: a blank or unknown status differs from both excluded ones
        // and would otherwise be accepted.
        if (Situacoes().contains(s) && s != Cancelado && s != NaoConcluido)
            return aceito();
        return recusa();
    case Acao::EnviarNFe:
        // ENVNFE must say "Nao" outright; a blank one is not taken as unsent.
        if (s == Concluido && estado.flgNfe.trimmed() == QLatin1String("Sim") && estado.envNfe.trimmed() == QLatin1String("Nao"))
            return aceito();
        return recusa();
    case Acao::Reimprimir:
        if (estado.envNfe.trimmed() == QLatin1String("Sim") && estado.nroNfs > 0)
            return aceito();
        return recusa();
    case Acao::Exportar:
        if (s == Faturado && estado.nroNfs > 0)
            return aceito();
        return recusa();
    }
    // Reached only by a value without a case above, so an action added to the enum and forgotten
    // here is refused.
    return recusa();
}

// Picks between deleting and cancelling for one shared command and returns the chosen action with
// the answer, so the caller knows which to run. Concluido with number 0 gives Cancelar;
// AguardandoNota gives Excluir, accepted; Concluido with number 57 gives Excluir, refused.
AceiteF6 AceitaExclusaoOuCancelamento(const Estado &estado)
{
    const QString s = estado.sitNfs.trimmed();
    if (s == Concluido && estado.nroNfs <= 0)
        return {aceito(), Acao::Cancelar};
    return {Aceita(Acao::Excluir, estado), Acao::Excluir};
}

QString LocalPerfil(const QString &ufeNfs, const QString &ufEmp)
{
    const QString uf = ufeNfs.trimmed();
    // Must come before the comparison of states, or "EX" would count as just another state. "SP"
    // against "SP " is the same state, since both sides are trimmed.
    if (uf == QLatin1String("EX"))
        return QStringLiteral("Importacao ou Exportacao");
    if (uf != ufEmp.trimmed())
        return QStringLiteral("Outros Estados");
    return QStringLiteral("Mesmo Estado");
}

QString PerguntaConfirmaRomaneio(bool atualizaEstoque)
{
    const QString branca = QString(50, QLatin1Char(' '));
    // Every line is 50 characters wide so that the text keeps its shape: the title is 15 spaces,
    // 19 characters and 16 spaces. Changing its wording means adjusting the padding.
    QStringList linhas{QString(15, QLatin1Char(' ')) + QStringLiteral("Confirma Romaneio ?") + QString(16, QLatin1Char(' ')),
                       branca, QStringLiteral(" Ao Confirmar Ocorrerão os Seguintes Lançamentos :").leftJustified(50),
                       branca};
    // The stock line appears only when stock is updated, so the question has six lines with it and
    // five without.
    if (atualizaEstoque)
        linhas << QStringLiteral(" . Baixas nos Estoques dos Itens Lançados;").leftJustified(50);
    linhas << branca;
    return linhas.join(QLatin1Char('\n'));
}

// Turns the operation tag SEQOPE into the three-part key that the other functions need.
std::optional<Chave> ChavePorTag(const QString &seqOpe)
{
    QSqlQuery q = Database::exec(QStringLiteral("Select CodEmp,DteNfs,SeqNfs From CmpNfs Where CmpNfs.SeqOpe = :SeqOpe"),
                                 {{QStringLiteral("SeqOpe"), seqOpe}});
    if (!q.next())
        return std::nullopt;
    return Chave{q.value(0).toInt(), q.value(1).toDate(), q.value(2).toInt()};
}

std::optional<Estado> LeEstado(const Chave &chave)
{
    QSqlQuery q = Database::exec(QStringLiteral("Select SitNfs, NroNfs, FlgNfe, EnvNfe From CmpNfs"
                                                " Where CodEmp = :CodEmp and DteNfs = :DteNfs and SeqNfs = :SeqNfs"),
                                 {{QStringLiteral("CodEmp"), chave.codEmp},
                                  {QStringLiteral("DteNfs"), chave.dteNfs},
                                  {QStringLiteral("SeqNfs"), chave.seqNfs}});
    if (!q.next())
        return std::nullopt;
    // A null note number becomes 0, which Aceita treats as not numbered.
    return Estado{texto(q, 0), q.value(1).toInt(), texto(q, 2), texto(q, 3)};
}

// Leaves out profiles whose ModPfa is "Vendas", and by SQL's rules those where it is null. The
// location is compared as given, while type and code are trimmed first.
std::optional<Perfil> PerfilDoRomaneio(const QString &tipPfa, const QString &codPfa, const QString &locPfa)
{
    QSqlQuery q = Database::exec(QStringLiteral(" Select CodPfa, DscPfa, ModPfa, IntFin, AtuEst From EstPfa"
                                                "  Where EstPfa.TipPfa = :TipPfa   and EstPfa.CodPfa = :CodPfa"
                                                "   and EstPfa.LocPfa = :LocPfa   and EstPfa.ModPfa <> :Vendas"),
                                 {{QStringLiteral("TipPfa"), tipPfa.trimmed()},
                                  {QStringLiteral("CodPfa"), codPfa.trimmed()},
                                  {QStringLiteral("LocPfa"), locPfa},
                                  {QStringLiteral("Vendas"), QStringLiteral("Vendas")}});
    if (!q.next())
        return std::nullopt;
    Perfil p{texto(q, 0), texto(q, 1), texto(q, 2), texto(q, 3), texto(q, 4)};
    // A profile without a description is treated as not found, so callers can rely on dscPfa being
    // filled.
    if (p.dscPfa.isEmpty())
        return std::nullopt;
    return p;
}

std::optional<Fornecedor> LeFornecedor(int codFor)
{
    // Zero or a negative code stands for no supplier and spares the query.
    if (codFor <= 0)
        return std::nullopt;
    QSqlQuery q = Database::exec(QStringLiteral("Select CodFor, NomFor, ApeFor, SigUfe, TenFor, EndFor, NumFor, RefFor,"
                                                " BaiFor, CidFor, PrtFor, FonFor, PrfFor, FaxFor"
                                                " From FinFor Where FinFor.CodFor = :CodFor"),
                                 {{QStringLiteral("CodFor"), codFor}});
    if (!q.next())
        return std::nullopt;
    Fornecedor f;
    // The positions 0 to 13 follow the Select above column by column; a column inserted in the
    // middle would shift all those after it.
    f.codFor = q.value(0).toInt();
    f.nomFor = texto(q, 1);
    f.apeFor = texto(q, 2);
    f.sigUfe = texto(q, 3);
    f.tenFor = texto(q, 4);
    f.endFor = texto(q, 5);
    f.numFor = texto(q, 6);
    f.refFor = texto(q, 7);
    f.baiFor = texto(q, 8);
    f.cidFor = texto(q, 9);
    f.prtFor = texto(q, 10);
    f.fonFor = texto(q, 11);
    f.prfFor = texto(q, 12);
    f.faxFor = texto(q, 13);
    return f;
}

// Skips the empty parts along with their separators. "Rua", "das Flores", "120" and "Sala 2" give
// "Rua das Flores, 120 Sala 2"; without the first and the number it is "das Flores Sala 2".
QString EnderecoImpresso(const Fornecedor &f)
{
    QString e = f.tenFor.isEmpty() ? f.endFor : f.tenFor + QLatin1Char(' ') + f.endFor;
    if (!f.numFor.isEmpty())
        e += QStringLiteral(", ") + f.numFor;
    if (!f.refFor.isEmpty())
        e += QLatin1Char(' ') + f.refFor;
    return e;
}

QString TelefoneImpresso(const QString &prefixo, const QString &numero)
{
    // Avoids empty brackets: "11" and "5555-0100" print as "(11) 5555-0100", a blank prefix leaves
    // the number alone.
    if (prefixo.trimmed().isEmpty())
        return numero.trimmed();
    return QLatin1Char('(') + prefixo.trimmed() + QStringLiteral(") ") + numero.trimmed();
}

QString ApelidoEmpresa(int codEmp, bool modoRestrito, int seqImp)
{
    QString sql = QStringLiteral(" Select GerEmp.ApeEmp From GerEmp Where GerEmp.CodEmp = :CodEmp");
    QVariantMap p{{QStringLiteral("CodEmp"), codEmp}};
    // The restricted mode adds to the company condition instead of replacing it. With codEmp 3 and
    // seqImp 5 no row can satisfy both, while with seqImp 0 the company only needs CodFil above 0.
    if (modoRestrito) {
        if (seqImp <= 0) {
            sql += QStringLiteral(" and GerEmp.CodFil > 0");
        } else {
            sql += QStringLiteral(" and GerEmp.CodEmp = :SeqImp");
            // Bound only in this branch, the one whose SQL names the parameter.
            p.insert(QStringLiteral("SeqImp"), seqImp);
        }
    }
    return Database::cleaned(Database::scalar(sql, p)).toString().trimmed();
}

int QtdIcmDestino(const QString &ufeNfs, const QString &ufEmp)
{
    // Within one state the table is not consulted. A result of 0 can therefore mean the same state
    // or a destination without a GerIcm row.
    if (ufeNfs.trimmed() == ufEmp.trimmed())
        return 0;
    return Database::scalar(QStringLiteral(" Select Count(*) as Reg from GerIcm Where GerIcm.SigUfe = :SigUfe"),
                            {{QStringLiteral("SigUfe"), ufeNfs.trimmed()}})
        .toInt();
}

QString LoginUsuario(int codUsu)
{
    return Database::cleaned(Database::scalar(QStringLiteral(" Select GerUsu.LogUsu From GerUsu Where GerUsu.CodUsu = :CodUsu"),
                                              {{QStringLiteral("CodUsu"), codUsu}}))
        .toString()
        .trimmed();
}

// The caller states the status it believes the row has; it goes in as the old value, so the change
// is made from that status and not from whatever another desk has set since.
void MudaSituacao(const Chave &chave, const QString &de, const QString &para)
{
    EscritaGuardada(QStringLiteral("CmpNfs"))
        .chave(QStringLiteral("CODEMP"), chave.codEmp)
        .chave(QStringLiteral("DTENFS"), chave.dteNfs)
        .chave(QStringLiteral("SEQNFS"), chave.seqNfs)
        .altera(QStringLiteral("SITNFS"), de, para)
        .atualiza();
}

} // namespace Romaneio
