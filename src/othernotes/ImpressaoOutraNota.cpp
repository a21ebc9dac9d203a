/*
 * Prints an other-type note through the shared note print by making its data look like an
 * invoice's. FonteOutraNota::carrega reads the note's tables and copies their columns to the names
 * the shared code expects. PreenchimentoOutraNota lets its base class fill the numbered fields and
 * then overrides those that differ for this note. imprimeOutraNota ties them together: it loads
 * first, prints when the note exists, and turns the known exceptions into a message.
 */
#include "othernotes/ImpressaoOutraNota.h"

#include <algorithm>

#include "notebase/print/FonteNotaBanco.h"
#include "notebase/print/ImpressaoNota.h"
#include "platform/db/DbError.h"
#include "platform/textprint/TextPrintOutput.h"
#include "services/Funcoes.h"

namespace {
const QString ION_C12 = QStringLiteral("Comp12");
const QString ION_C20 = QStringLiteral("Comp20");
const QString ION_BRANCO = QStringLiteral(" ");
// Shared by the queries on the note's tables; its three parameter names must match the keys of the
// map built in carrega.
const QString ION_CHAVE = QStringLiteral(" Where CodEmp = :CodEmp and DteGer = :DteGer and NumGer = :NumGer");

// Copies the value under a second name and leaves the original column in place, so both names can
// be read afterwards.
void ionAlias(RegistroNota &r, const char *nome, const char *de) { r.set(QLatin1String(nome), r.valor(QLatin1String(de))); }

bool ionGrupoSemCodigo(const QString &gru) { return gru == QLatin1String("888") || gru == QLatin1String("999"); }
} // namespace

bool FonteOutraNota::carrega(const ChaveNota &k)
{
    // The note's key arrives in ChaveNota's dteRes and numRes, which are bound here to DteGer and
    // NumGer.
    const QVariantMap chave{{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteGer"), k.dteRes},
                            {QStringLiteral("NumGer"), k.numRes}};
    const QList<RegistroNota> cabs = LinhasDoBanco(QStringLiteral("Select * From FatGer") + ION_CHAVE, chave);
    // A missing header is the one case reported as not found; a missing client or parameter row
    // below just leaves an empty record.
    if (cabs.isEmpty())
        return false;
    cab = cabs.first();
    // The invoice's names of what the note prints.
    ionAlias(cab, "UFEFAT", "UFEGER");
    ionAlias(cab, "ESPFAT", "ESPGER");
    ionAlias(cab, "MARFAT", "MARGER");
    ionAlias(cab, "NROFAT", "NROGER");
    ionAlias(cab, "OBSFAT", "OBSGER");
    ionAlias(cab, "NUMRES", "NUMGER");
    ionAlias(cab, "TOTISS", "TOTIS1");
    ionAlias(cab, "TOTSER", "TOTSE1");
    ionAlias(cab, "BASICM", "BASIC1");
    ionAlias(cab, "BASSUB", "BASSU1");
    ionAlias(cab, "TOTFAT", "TOTIT1");
    ionAlias(cab, "TOTGER", "TOTGE1");
    // Taxes print rounded to cents.
    cab.set(QStringLiteral("TOTICM"), QVariant::fromValue(cab.decimal(QStringLiteral("TOTIC1")).rounded(2)));
    cab.set(QStringLiteral("TOTSUB"), QVariant::fromValue(cab.decimal(QStringLiteral("TOTSU1")).rounded(2)));
    cab.set(QStringLiteral("TOTIPI"), QVariant::fromValue(cab.decimal(QStringLiteral("TOTIP1")).rounded(2)));
    // The eight remark lines change name one by one: OB1GER becomes OB1FAT, and so on to OB8GER.
    for (int i = 1; i <= 8; ++i)
        cab.set(QStringLiteral("OB%1FAT").arg(i), cab.valor(QStringLiteral("OB%1GER").arg(i)));
    // The order record is built from two header columns, not read from a table.
    ped = RegistroNota{{"CODCLI", cab.valor(QStringLiteral("CODCLI"))}, {"CODVEN", cab.valor(QStringLiteral("CODVEN"))}};

    const QList<RegistroNota> clis = LinhasDoBanco(QStringLiteral("Select * From FinCli Where CodCli = :CodCli"),
                                               {{QStringLiteral("CodCli"), cab.valor(QStringLiteral("CODCLI"))}}, true);
    cli = clis.isEmpty() ? RegistroNota() : clis.first();
    const QList<RegistroNota> pars = LinhasDoBanco(QStringLiteral("Select ImpRef, QtdLin, QtdNot From FatPar"), {});
    par = pars.isEmpty() ? RegistroNota() : pars.first();

    // Every item, in the order of its sheet and its number, numbered again from 1.
    itens = LinhasDoBanco(QStringLiteral("Select * From FatGe2") + ION_CHAVE
                              + QStringLiteral(" Order by SeqNfg, NroGe2, SeqGe2"),
                          chave);
    // The position in the sorted list becomes the item number: two items on sheet 1 and one on
    // sheet 2 are numbered 1, 2, 3, whatever NroGe2 held.
    for (int i = 0; i < itens.size(); ++i) {
        RegistroNota &r = itens[i];
        r.set(QStringLiteral("NROPE2"), i + 1);
        ionAlias(r, "SEQNFS", "SEQNFG");
    }

    pe3 = LinhasDoBanco(QStringLiteral("Select NroGe3, DtvGe3, VlpGe3 From FatGe3") + ION_CHAVE
                            + QStringLiteral(" Order by DtvGe3, NroGe3, SeqGe3"),
                        chave);
    for (RegistroNota &p : pe3) {
        ionAlias(p, "NROPE3", "NROGE3");
        ionAlias(p, "DTVPE3", "DTVGE3");
        ionAlias(p, "VLPPE3", "VLPGE3");
    }
    ser = LinhasDoBanco(QStringLiteral("Select CodGru, CodSub, CodPro, DesSer, CodUnd, QtpSer, VluSer, TotSer From FatGse")
                            + ION_CHAVE + QStringLiteral(" Order by SeqGse"),
                        chave);
    icm = LinhasDoBanco(QStringLiteral("Select PerIcm, BasIcm, TotIcm From FatGe5") + ION_CHAVE
                            + QStringLiteral(" Order by PerIcm"),
                        chave);
    // The other lists are assigned anew, but this one is appended to, so without the clear a
    // second load would keep the lines of the first.
    clf.clear();
    for (RegistroNota l : LinhasDoBanco(QStringLiteral("Select SeqNfg, SeqGe4, ClsIpi From FatGe4") + ION_CHAVE
                                            + QStringLiteral(" Order by SeqNfg, SeqGe4"),
                                        chave)) {
        ionAlias(l, "SEQNFS", "SEQNFG");
        ionAlias(l, "SEQCLF", "SEQGE4");
        clf.append(l);
    }
    // The classification line of an item (field 207): its class's line on its sheet, when the
    // item does not carry it.
    for (RegistroNota &r : itens) {
        // Items that already carry a line keep it, and an item without a class has nothing to
        // match on.
        if (!r.aparado(QStringLiteral("SEQGE4")).isEmpty() || r.aparado(QStringLiteral("CLSIPI")).isEmpty())
            continue;
        // Relies on the SEQNFS alias set above on both items and lines. The lines are sorted by
        // SeqGe4, so when a class appears twice on a sheet the first one is taken.
        for (const RegistroNota &l : std::as_const(clf))
            if (l.inteiro(QStringLiteral("SEQNFS")) == r.inteiro(QStringLiteral("SEQNFS"))
                && l.aparado(QStringLiteral("CLSIPI")) == r.aparado(QStringLiteral("CLSIPI"))) {
                r.set(QStringLiteral("SEQGE4"), l.valor(QStringLiteral("SEQGE4")));
                break;
            }
    }
    return true;
}

// The base class fills the fields first; what is set after that call replaces its values, so the
// call has to stay at the top.
void PreenchimentoOutraNota::fixos(CamposNota &c, FonteNota &fonte)
{
    PreenchimentoNota::fixos(c, fonte);
    const RegistroNota cli = fonte.cliente();
    const RegistroNota &f = m_cab;
    auto cl = [&cli](const char *col) { return cli.aparado(QLatin1String(col)); };
    auto fa = [&f](const char *col) { return f.aparado(QLatin1String(col)); };

    // The collection address: every part in its place, the street type left out when blank.
    c.set(38, (cl("TECCLI").isEmpty() ? QString() : cl("TECCLI") + ' ') + cl("ENCCLI") + " No. " + cl("NRCCLI") + ' '
                  + cl("BACCLI") + " - " + cl("CICCLI") + ' ' + cl("UFCCLI") + " Cep " + cl("CECCLI"),
          ION_C20);

    // Street type and number are optional and take their separators with them: with a blank NUMCLI
    // the comma goes too, giving "RUA CENTRAL" and not "RUA CENTRAL, ".
    QString entrega = fa("TENCLI").isEmpty() ? QString() : fa("TENCLI") + ' ';
    entrega += fa("ENDCLI");
    if (!fa("NUMCLI").isEmpty())
        entrega += ", " + fa("NUMCLI");
    entrega += ' ' + fa("BAICLI") + " - " + fa("CIDCLI") + ' ' + fa("UFECLI") + " Cep " + fa("CEPCLI");
    QString linhaA, linhaB;
    // Spreads the name, the address and the document over linhaA and linhaB, which it fills by
    // reference.
    linhasEntrega(fa("NOMENT"), entrega, fa("CGECLI"), linhaA, linhaB);
    c.set(55, QStringLiteral("Entrega: ") + linhaA, ION_C20);
    // Nine spaces are the width of "Entrega: ", so the second line starts under the text of the
    // first.
    c.set(56, QString(9, QLatin1Char(' ')) + linhaB, ION_C20);

    c.set(19, QString(), ION_C12);
    c.set(120, PreencheZeros(fa("NUMGER"), 7), ION_C12);

    bool algumaLinha = false;
    for (int i = 1; i <= 8; ++i)
        algumaLinha = algumaLinha || !f.aparado(QStringLiteral("OB%1GER").arg(i)).isEmpty();
    // Field 194 is blanked just when the eight remark lines are all empty; one filled line is
    // enough to keep what the base class put there.
    if (!algumaLinha)
        c.set(194, ION_BRANCO, ION_C20);
    // The item columns before the first item.
    for (int n = 40; n <= 52; ++n)
        c.set(n, ION_BRANCO, ION_C20);
    c.set(128, ION_BRANCO, ION_C20);
    c.set(207, ION_BRANCO, ION_C20);
    // Fields 209 and 210 start out empty; item fills them for the NF-e variant.
    c.set(209, QString(), QString());
    c.set(210, QString(), QString());
}

void PreenchimentoOutraNota::folha(CamposNota &c, FonteNota &fonte, int folha, bool ultima)
{
    PreenchimentoNota::folha(c, fonte, folha, ultima);
    // The note's total is left blank when it is not above 0, as every total but the products'.
    if (ultima)
        c.set(66, valorOuBranco(m_cab.decimal(QStringLiteral("TOTGER"))), ION_C12);
}

// Works on a copy, since the item of the source is const. The aliases must be set before the base
// class's item is called, because they supply the names it works with; the blanking must follow,
// or the base would write over it.
void PreenchimentoOutraNota::item(CamposNota &c, const RegistroNota &it)
{
    RegistroNota r = it;
    ionAlias(r, "REFPE2", "REFGE2");
    ionAlias(r, "DESPE2", "DESGE2");
    ionAlias(r, "QTPPE2", "QTPGE2");
    // The choice depends on whether the record has the VLQGE2 column, not on its value: a VLQGE2
    // of zero is still used, and field 47 then prints blank.
    r.set(QStringLiteral("VLQPE2"), r.contem(QStringLiteral("VLQGE2")) ? r.valor(QStringLiteral("VLQGE2"))
                                                                       : r.valor(QStringLiteral("VLUGE2")));
    ionAlias(r, "TOTPE2", "TOTITE");
    ionAlias(r, "ICMPE2", "ICMGE2");
    ionAlias(r, "IPIPE2", "IPIGE2");
    ionAlias(r, "SEQCLF", "SEQGE4");
    PreenchimentoNota::item(c, r);
    // Groups 888 and 999 lose the content of field 40, but just when the parameter IMPREF is
    // "Nao"; with an empty parameter record nothing is blanked here.
    if (m_par.aparado(QStringLiteral("IMPREF")) == QLatin1String("Nao") && ionGrupoSemCodigo(r.aparado(QStringLiteral("CODGRU"))))
        c.set(40, ION_BRANCO, ION_C20);
    // Written as "not above zero", so a negative quantity is blanked as well as a zero one; the
    // two tests below do the same for value and total.
    if (!(r.decimal(QStringLiteral("QTPPE2")) > Decimal(0)))
        c.set(46, ION_BRANCO, ION_C20);
    if (!(r.decimal(QStringLiteral("VLQPE2")) > Decimal(0)))
        c.set(47, ION_BRANCO, ION_C20);
    if (!(r.decimal(QStringLiteral("TOTPE2")) > Decimal(0)))
        c.set(48, ION_BRANCO, ION_C20);
    if (m_variante == VarianteNota::NFe) {
        const QString cfo = SoNumeros(r.texto(QStringLiteral("CODCFO")));
        // A code with no digits left prints a blank instead of an empty field.
        c.set(209, cfo.isEmpty() ? ION_BRANCO : cfo, ION_C20);
        c.set(210, r.aparado(QStringLiteral("TIPCLF")), ION_C20);
    } else {
        // Cleared for each item, so the paper variant leaves both columns empty throughout.
        c.set(209, QString(), QString());
        c.set(210, QString(), QString());
    }
}

namespace outras {

// Delegates with a default sheet range, so that both ways of printing share one path for loading
// and errors.
bool imprimeOutraNota(const ChaveNota &chave, QWidget *pai, QString *erro, VarianteNota variante)
{
    return imprimeOutraNota(chave, FaixaFolhas{}, pai, erro, variante);
}

bool imprimeOutraNota(const ChaveNota &chave, const FaixaFolhas &faixa, QWidget *pai, QString *erro,
                      VarianteNota variante)
{
    QString motivo;
    try {
        FonteOutraNota fonte;
        if (!fonte.carrega(chave)) {
            motivo = MensagemNotaNaoEncontrada();
        } else {
            // A first sheet above 1 or a last sheet above 0 means a chosen range and selects the
            // second-copy output. So 2 to 0 and 1 to 3 are second copies, while 1 to 0 is the
            // ordinary print.
            const bool segundaVia = faixa.inicial > 1 || faixa.final > 0;
            ImprimeNota(fonte,
                        segundaVia ? ConfiguracaoImpressaoNota::saidaSegundaVia() : ConfiguracaoImpressaoNota::saida(),
                        faixa, std::make_unique<PreenchimentoOutraNota>(variante), pai);
        }
    } catch (const ErroLayoutNota &e) {
        // Layout, text output and database failures become the message; other exceptions pass on
        // to the caller.
        motivo = e.mensagem();
    } catch (const TextPrintError &e) {
        motivo = e.message();
    } catch (const DbError &e) {
        motivo = QString::fromStdString(e.what());
    }
    // The caller may pass a null `erro`. On success the string is overwritten too, with an empty
    // one, so an old message does not linger.
    if (erro)
        *erro = motivo;
    // An empty message is the sign of success, so a new failure branch has to set `motivo`.
    return motivo.isEmpty();
}

} // namespace outras
