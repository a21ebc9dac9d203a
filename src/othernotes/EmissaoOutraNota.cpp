/*
 * Takes a note from "Nao Concluido" to "Faturado", as an NF-e or on paper. le reads the note and
 * the next number, classificaNumero judges the number typed, and fatura writes it over the values
 * le kept in `lida`. On paper marcaImpressa follows once the print is accepted. The other
 * functions work out CFOP codes, observation lines and header or instalment checks for the caller,
 * and write nothing themselves.
 */
#include "othernotes/EmissaoOutraNota.h"

#include <QSqlQuery>

#include "notebase/EmissaoNota.h"
#include "notebase/ObservacoesNota.h"
#include "othernotes/ImpressaoOutraNota.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"
#include "notes/TipoNota.h"
#include "services/NFeUtil.h"

namespace outras::emissao {

namespace {
// Goes together with eonParametros, which binds the same three names. The leading blank lets it
// follow a table name, and the bare column names suit queries on a single table; le joins several
// and spells out its own condition.
const QString kEonOnde = QStringLiteral(" where CODEMP = :CODEMP and DTEGER = :DTEGER and NUMGER = :NUMGER");

QVariantMap eonParametros(const ChaveNota &k)
{
    return {{QStringLiteral("CODEMP"), k.codEmp}, {QStringLiteral("DTEGER"), k.dteRes}, {QStringLiteral("NUMGER"), k.numRes}};
}

QString eonTexto(const QVariant &v) { return Database::cleaned(v).toString().trimmed(); }

// Holds only the key. Callers add what they require and change, then call atualiza.
EscritaGuardada eonEscrita(const ChaveNota &k)
{
    EscritaGuardada e(QStringLiteral("FatGer"));
    e.chave(QStringLiteral("CODEMP"), k.codEmp).chave(QStringLiteral("DTEGER"), k.dteRes).chave(QStringLiteral("NUMGER"), k.numRes);
    return e;
}

QString eonJaEmitida() { return QStringLiteral("Nota já emitida por outro usuário"); }
} // namespace

QStringList cfopsMaisFrequentes(const ChaveNota &chave, int quantos)
{
    // Equal counts are ordered by code with nulls first, so items without a CFOP can head the
    // ranking as an empty text. aplicaCfops has a test for that case.
    QSqlQuery q = Database::exec(QStringLiteral("select CODCFO, count(*) from FatGe2") + kEonOnde
                                     + QStringLiteral(" group by CODCFO order by 2 desc, 1 nulls first"),
                                 eonParametros(chave));
    QStringList r;
    while (r.size() < quantos && q.next())
        r << eonTexto(q.value(0));
    return r;
}

// With the ranking 5.102, 6.102, 5.405 an NF-e gets codCf1 "5.102" and codCf2 "6.102/5.405", while
// a paper note gets "5.102" and "6.102". Positions past the end of the list read as empty text.
void aplicaCfops(const QStringList &ranking, bool nfe, QString &codCf1, QString &codCf2)
{
    const QString primeiro = ranking.value(0).trimmed();
    const QString segundo = ranking.value(1).trimmed();
    const QString terceiro = ranking.value(2).trimmed();
    if (!nfe) {
        // On paper both codes are replaced whatever the ranking holds, so an empty ranking clears
        // them.
        codCf1 = primeiro;
        codCf2 = ranking.size() > 1 && segundo != codCf1 ? segundo : QString();
        return;
    }
    if (primeiro.isEmpty())
        return; // items without a CFOP at the head: nothing changes
    codCf1 = primeiro;
    codCf2 = !segundo.isEmpty() && segundo != codCf1 ? segundo : QString();
    // The third code is only ever appended to a second one. If the second is blank or repeats the
    // first, codCf2 is empty and the third is dropped.
    if (!terceiro.isEmpty() && terceiro != codCf1 && terceiro != segundo && !codCf2.isEmpty())
        codCf2 = codCf2 + QLatin1Char('/') + terceiro;
}

Falha confereCabecalhoNFe(const QVariantMap &c)
{
    auto branco = [&](const char *coluna) { return c.value(QLatin1String(coluna)).toString().trimmed().isEmpty(); };
    // A missing column or a text that is not a number converts to 0 and so counts as not filled
    // in.
    auto zero = [&](const char *coluna) { return c.value(QLatin1String(coluna)).toInt() <= 0; };
    // One filled transport field is enough to demand state, state code and city code. With all
    // seven blank, the first three checks cannot fail.
    bool transporte = false;
    for (const char *col : {"TENTRA", "ENDTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA"})
        transporte = transporte || !branco(col);
    const struct
    {
        bool falha;
        const char *mensagem;
        const char *controle;
    } checagens[] = {
        {transporte && branco("UFETRA"), "UF de entrega é d transportadora obrigatório. Verifique e tente novamente.",
         "EdUfeTra"},
        {transporte && zero("ID_TRAUFE"),
         "Código da UF da transportadora é de preenchimento obrigatório. Verifique e tente novamente.", "EdUfeTra"},
        {transporte && zero("ID_TRACIE"),
         "Cidade da transportadora é de preenchimento obrigatório. Verifique e tente novamente.", "EdId_TraCie"},
        {zero("ID_FINUFF"), "UF de faturamente é de preenchimento. Verifique e tente novamente.", "EdUffCli"},
        {zero("ID_FINCIF"), "Código da cidade de faturamente é de preenchimento. Verifique e tente novamente.",
         "EdId_FinCif"},
        {zero("ID_FINUFE"), "Código da UF de entrega é de preenchimento. Verifique e tente novamente.", "EdUfeCli"},
        {zero("ID_FINCIE"), "Código da cidade de entrega é de preenchimento. Verifique e tente novamente.",
         "EdId_FinCie"},
    };
    // All conditions are already evaluated; the table order decides which single message and
    // control the user gets.
    for (const auto &ch : checagens)
        if (ch.falha)
            return {QString::fromUtf8(ch.mensagem), QLatin1String(ch.controle)};
    return {};
}

Mascara mascaraDocumento(const QString &documento, bool soCnpj)
{
    const QString d = documento.trimmed();
    if (d.isEmpty())
        return Mascara::Nenhuma;
    if (soCnpj)
        return Mascara::Cnpj;
    // The length includes punctuation, so the document is expected as bare digits: 11 give Cpf and
    // 14 give Cnpj.
    return d.size() < 12 ? Mascara::Cpf : Mascara::Cnpj;
}

QStringList compoeLinhas(const ChaveNota &chave, const QString &obsGer, const QString &codCf1, const QString &codCf2,
                         bool nfe, QStringList *sobras)
{
    QList<ObservacoesNota::TextoFiscal> textos = ObservacoesNota::textosFiscais(QStringLiteral("FatGe2"), kEonOnde, eonParametros(chave));
    if (nfe)
        textos = ObservacoesNota::semTextosComPrimeiroVazio(textos);
    Decimal base, valor;
    bool propria = false;
    // The ICMS totals are queried only for paper notes whose CFOP codes qualify. For an NF-e
    // `propria` stays false and base and value stay at their defaults.
    if (!nfe && ObservacoesNota::operacaoPropria(codCf1, codCf2)) {
        ObservacoesNota::icmsOperacaoPropria(QStringLiteral("FatGe2"), kEonOnde, eonParametros(chave), base, valor);
        propria = base > Decimal() || valor > Decimal();
    }
    return ObservacoesNota::compoe(textos, obsGer, propria, base, valor, ObservacoesNota::kLargura, sobras);
}

// Both amounts are integers in the same unit, so they are compared exactly. With total 10000 and
// lancado 9000 the message says the instalments are below the amount.
QString confereParcelas(qint64 total, qint64 lancado)
{
    if (total == lancado)
        return {};
    return total > lancado ? QStringLiteral("Total de Vencimentos Informados é Menor que o Valor a ser Lançado.")
                           : QStringLiteral("Total de Vencimentos Informados é Maior que o Total a ser Lançado.");
}

bool exigeSomaParcelas(bool nfe, const QString &intFin, const QString &codPfa)
{
    if (intFin.trimmed() != QLatin1String("Sim"))
        return false;
    // The exemption needs both conditions: pattern "6.125" on a paper note still has its
    // instalments checked.
    return !(nfe && codPfa.trimmed() == QLatin1String("6.125"));
}

Situacao le(const ChaveNota &chave)
{
    // The left joins keep the note readable without its company or customer row. A stored QTDNFS
    // of 41 gives 42 as the next number, and a missing one gives 1.
    QSqlQuery q = Database::exec(
        QStringLiteral("select g.SITGER, g.NRONFS, g.FLGNFE, g.ATUEST, g.INTFIN, coalesce(e.QTDNFS, 0) + 1, c.NOMCLI,"
                       " g.FLGNFS, g.FLGIMP, g.ENVNFE, g.FLGATU"
                       " from FatGer g left join GerEmp e on e.CODEMP = g.CODEMP left join FinCli c on c.CODCLI = g.CODCLI"
                       " where g.CODEMP = :CODEMP and g.DTEGER = :DTEGER and g.NUMGER = :NUMGER"),
        eonParametros(chave));
    Situacao s;
    // The caller must test `existe` first, as the remaining fields are left at their defaults.
    if (!q.next())
        return s;
    s.existe = true;
    s.sitGer = eonTexto(q.value(0));
    s.nroNfs = q.value(1).toInt();
    s.flgNfe = eonTexto(q.value(2));
    s.atuEst = eonTexto(q.value(3)) == QLatin1String("Sim");
    s.intFin = eonTexto(q.value(4)) == QLatin1String("Sim");
    s.proximo = q.value(5).toInt();
    // An NF-e takes the company's next number no note of any family holds (the NF-e registry).
    if (s.flgNfe == QLatin1String("Sim"))
        s.proximo = EmissaoNota::proximoLivre(chave.codEmp, true, s.proximo - 1);
    s.nomeCliente = eonTexto(q.value(6));
    const char *const colunas[] = {"SITGER", "NRONFS", "FLGNFE", "FLGNFS", "FLGIMP", "ENVNFE", "FLGATU"};
    const int indices[] = {0, 1, 2, 7, 8, 9, 10};
    // The two arrays are parallel: position 3 pairs FLGNFS with query column 7. A new column has
    // to extend both arrays and this bound. The values are stored without trimming, because later
    // writes compare them with the row.
    for (int i = 0; i < 7; ++i)
        s.lida.insert(QLatin1String(colunas[i]), Database::cleaned(q.value(indices[i])));
    return s;
}

// With 42 as the next number, 0 is Falta, 43 is Acima, 41 is Abaixo and 42 is Pronto. The test for
// less than 1 comes first, or 0 would be taken for Abaixo.
Numero classificaNumero(int numero, int proximo)
{
    if (numero < 1)
        return Numero::Falta;
    if (numero > proximo)
        return Numero::Acima;
    if (numero < proximo)
        return Numero::Abaixo;
    return Numero::Pronto;
}

QString mensagemFalta(int proximo)
{
    return QStringLiteral("Número da Nota Fiscal não Informado. Próximo No. ") + QString::number(proximo);
}

QString mensagemForaDeSequencia(int proximo)
{
    return QStringLiteral("Nota Fiscal Informada Fora de Sequencia. Proxima ") + QString::number(proximo)
         + QStringLiteral(". Confirma ?");
}

namespace {
/// One try of the write (the number, the sheets' mark, the status that posts).
void faturaUmaVez(const ChaveNota &chave, int numero, Modo modo, const QVariantMap &lida)
{
    EscritaGuardada e = eonEscrita(chave);
    // If another desk has billed the note in the meantime, its status no longer matches and the
    // write ends in this message rather than in a second number.
    e.exige(QStringLiteral("SITGER"), QStringLiteral("Nao Concluido")).mensagemConflito(eonJaEmitida());
    auto altera = [&](const char *coluna, const QVariant &novo) {
        // The old value comes from `lida`, so the map must be the one le filled for this same
        // note.
        e.altera(QLatin1String(coluna), lida.value(QLatin1String(coluna)), novo);
    };
    altera("NRONFS", numero);
    altera("FLGNFS", QStringLiteral("*"));
    altera("SITGER", QStringLiteral("Faturado"));
    if (modo == Modo::NFe) {
        altera("FLGNFE", QStringLiteral("Sim"));
        altera("ENVNFE", QStringLiteral("Nao"));
        altera("FLGIMP", QStringLiteral("Sim"));
    } else {
        // Not printed until the person says the print came out right.
        altera("FLGIMP", QStringLiteral("Nao"));
    }
    e.atualiza();
}
}

void fatura(const ChaveNota &chave, int numero, Modo modo, const QVariantMap &lida)
{
    // Each try builds its EscritaGuardada anew, but with the same number and the same `lida`;
    // nothing is read again between tries.
    TransactionScope::repeteEmConflito([&] { faturaUmaVez(chave, numero, modo, lida); });
}

void marcaImpressa(const ChaveNota &chave)
{
    // Reads the note afresh because fatura has changed FLGIMP since the caller's copy was taken.
    // The status required below means this can only follow fatura.
    const Situacao s = le(chave);
    if (!s.existe)
        throw UpdateConflictError(UpdateConflictError::naoEncontrado());
    EscritaGuardada e = eonEscrita(chave);
    e.exige(QStringLiteral("SITGER"), QStringLiteral("Faturado"));
    e.altera(QStringLiteral("FLGATU"), s.lida.value(QStringLiteral("FLGATU")), QStringLiteral("F"));
    e.altera(QStringLiteral("FLGIMP"), s.lida.value(QStringLiteral("FLGIMP")), QStringLiteral("Sim"));
    e.atualiza();
}

bool numeroNFeUsadoPorOutra(const ChaveNota &chave, int numero, QString *textoAviso)
{
    const QList<TabelaNumeroNFe> tabelas = TiposNota::tabelasNumeroNFe();
    QList<NotaUtilizada> notas = NotasComNumero(numero, chave.codEmp, tabelas);
    // The note itself holds the number once its number was saved as an NF-e: it is left out.
    const Situacao s = le(chave);
    if (s.existe && s.nroNfs == numero && s.flgNfe == QLatin1String("Sim")) {
        for (qsizetype i = 0; i < notas.size(); ++i) {
            if (notas.at(i).tabela == QLatin1String("FG")) {
                // Only one "FG" entry is removed, the note's own. A further one belongs to another
                // note of this family and still counts as a use of the number.
                notas.removeAt(i);
                break;
            }
        }
    }
    // The pointer may be null. Otherwise it is emptied when no other note has the number, so that
    // no earlier warning remains.
    if (textoAviso)
        *textoAviso = notas.isEmpty() ? QString() : TextoNumeroUtilizado(notas, tabelas);
    return !notas.isEmpty();
}

namespace {
bool imprimeNaImpressora(const ChaveNota &chave, VarianteNota variante, QWidget *pai, QString *erro)
{
    // Adapts the argument order of imprimeOutraNota to the signature Impressao expects.
    return imprimeOutraNota(chave, pai, erro, variante);
}
}

// Returns a reference to one function held for the whole program, so assigning to the result
// replaces paper printing everywhere until restauraImpressaoPapel puts the printer version back.
Impressao &impressaoPapel()
{
    static Impressao f = imprimeNaImpressora;
    return f;
}

void restauraImpressaoPapel() { impressaoPapel() = imprimeNaImpressora; }

} // namespace outras::emissao
