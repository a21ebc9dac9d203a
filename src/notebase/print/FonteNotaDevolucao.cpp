/*
 * Prints the entry note of a return through the same engine as an invoice. The source reads the
 * return tables and copies their columns under the invoice names, so that inherited code finds
 * them; where items are looked up by sheet or number it overrides the lookup to use the return's
 * own columns. The filling class runs the invoice rules first in fixos, folha and item, then
 * overwrites the fields that differ. That order matters, since a later set replaces both text and
 * font.
 */
#include "notebase/print/FonteNotaDevolucao.h"

#include "notebase/print/FonteNotaBanco.h"
#include "platform/db/Query.h"
#include "services/Funcoes.h"

namespace {
const QString FND_C12 = QStringLiteral("Comp12");
const QString FND_C20 = QStringLiteral("Comp20");
const QString FND_BRANCO = QStringLiteral(" ");
const QString FND_CHAVE = QStringLiteral(" Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"
                                         " and SeqLib = :SeqLib and SeqFat = :SeqFat and SeqDev = :SeqDev");

// Copies rather than renames: the return's own column stays readable, and a missing source column
// leaves the alias null.
void fndAlias(RegistroNota &r, const char *nome, const char *de) { r.set(QLatin1String(nome), r.valor(QLatin1String(de))); }
}

bool FonteNotaDevolucao::carrega(const ChaveNota &k)
{
    // The invoicing key plus SeqDev, since one invoicing can be told apart by return only through
    // that last part.
    const QVariantMap chave{{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes},
                            {QStringLiteral("NumRes"), k.numRes}, {QStringLiteral("SeqLib"), k.seqLib},
                            {QStringLiteral("SeqFat"), k.seqFat}, {QStringLiteral("SeqDev"), k.seqDev}};
    const QList<RegistroNota> cabs = LinhasDoBanco(QStringLiteral("Select * From FatDev") + FND_CHAVE, chave);
    if (cabs.isEmpty())
        return false;
    cab = cabs.first();
    fndAlias(cab, "DTEFAT", "DTEDEV");
    fndAlias(cab, "UFEFAT", "UFEDEV"); // "EX": a client abroad, printed without CNPJ and registration
    fndAlias(cab, "TOTFAT", "TOTDEV");
    fndAlias(cab, "TOTSER", "TOTDSE");
    fndAlias(cab, "ALTVOL", "QTDVOL");
    fndAlias(cab, "ESPFAT", "ESPDEV");
    fndAlias(cab, "MARFAT", "MARDEV");
    fndAlias(cab, "NROFAT", "NRODEV");
    fndAlias(cab, "OBSFAT", "OBSDEV");
    // Observation lines follow the same renaming by number: OB1DEV is copied to OB1FAT, and so on
    // up to 8.
    for (int i = 1; i <= 8; ++i)
        cab.set(QStringLiteral("OB%1FAT").arg(i), cab.valor(QStringLiteral("OB%1DEV").arg(i)));
    // The return header itself carries client and seller, so no order table is read.
    ped = RegistroNota{{"CODCLI", cab.valor(QStringLiteral("CODCLI"))}, {"CODVEN", cab.valor(QStringLiteral("CODVEN"))}};

    const QList<RegistroNota> clis = LinhasDoBanco(QStringLiteral("Select * From FinCli Where CodCli = :CodCli"),
                                               {{QStringLiteral("CodCli"), cab.valor(QStringLiteral("CODCLI"))}}, true);
    // A missing client leaves an empty row, whose fields print as empty, and the load still
    // succeeds.
    cli = clis.isEmpty() ? RegistroNota() : clis.first();
    const QList<RegistroNota> pars = LinhasDoBanco(QStringLiteral("Select ImpRef, QtdLin, QtdNot From FatPar"), {});
    par = pars.isEmpty() ? RegistroNota() : pars.first();

    itens = LinhasDoBanco(QStringLiteral("Select * From FatDv2") + FND_CHAVE + QStringLiteral(" Order by NroDv2"), chave);
    // Taken by reference, so the alias lands in the stored items.
    for (RegistroNota &i : itens)
        fndAlias(i, "SEQNFS", "SEQNFD");
    ser.clear();
    // Services with nothing returned (ULTQTD zero or null) are left out by the condition. The loop
    // works on copies, so each is appended after its aliases are set.
    for (RegistroNota s : LinhasDoBanco(QStringLiteral("Select * From FatDse") + FND_CHAVE + QStringLiteral(" and FatDse.UltQtd > 0"), chave)) {
        fndAlias(s, "DESSER", "DESDSE");
        fndAlias(s, "QTPSER", "ULTQTD");
        fndAlias(s, "VLUSER", "VLUDSE");
        fndAlias(s, "TOTSER", "TOTDSE");
        ser.append(s);
    }
    icm = LinhasDoBanco(QStringLiteral("Select PerIcm, BasIcm, TotIcm From FatDv4") + FND_CHAVE, chave);
    clf.clear();
    for (RegistroNota l : LinhasDoBanco(QStringLiteral("Select SeqNfd, SeqDv3, ClsIpi From FatDv3") + FND_CHAVE
                                        + QStringLiteral(" Order by SeqNfd, SeqDv3"),
                                    chave)) {
        // classificacoes is inherited and filters on SEQNFS and sorts on SEQCLF; without these two
        // aliases every line would read as sheet 0.
        fndAlias(l, "SEQNFS", "SEQNFD");
        fndAlias(l, "SEQCLF", "SEQDV3");
        clf.append(l);
    }
    // Empties what an earlier load may have left.
    pe3.clear();
    return true;
}

int FonteNotaDevolucao::qtdItensFolha(int folha)
{
    int n = 0;
    for (const RegistroNota &i : itens)
        n += i.inteiro(QStringLiteral("SEQNFD")) == folha ? 1 : 0;
    return n;
}

std::optional<RegistroNota> FonteNotaDevolucao::item(int numero)
{
    // Rows of FatDv2 are matched by NRODV2, because the inherited lookup reads NROPE2, which is
    // not aliased here.
    for (const RegistroNota &i : itens)
        if (i.inteiro(QStringLiteral("NRODV2")) == numero)
            return i;
    return std::nullopt;
}

int FonteNotaDevolucao::primeiroItemFolha(int folha)
{
    int menor = 0;
    // As in the inherited version, 0 means no item found yet, and is also the answer for a sheet
    // without items.
    for (const RegistroNota &i : itens)
        if (i.inteiro(QStringLiteral("SEQNFD")) == folha && (menor == 0 || i.inteiro(QStringLiteral("NRODV2")) < menor))
            menor = i.inteiro(QStringLiteral("NRODV2"));
    return menor;
}

void PreenchimentoDevolucao::fixos(CamposNota &c, FonteNota &fonte)
{
    // Must come first, so that the fields set below replace the invoice's.
    PreenchimentoNota::fixos(c, fonte);
    const RegistroNota cli = fonte.cliente();
    const RegistroNota &f = m_cab;
    auto cl = [&cli](const char *col) { return cli.aparado(QLatin1String(col)); };
    auto fa = [&f](const char *col) { return f.aparado(QLatin1String(col)); };

    c.set(10, f.valor(QStringLiteral("DTEDEV")).toDate().toString(QStringLiteral("dd/MM/yyyy")), FND_C12);
    c.set(19, QString(), FND_C12);
    c.set(38, cl("TECCLI") + ' ' + cl("ENCCLI") + " No. " + cl("NRCCLI") + ' ' + cl("BACCLI") + " - " + cl("CICCLI") + ' '
                  + cl("UFCCLI") + " Cep " + cl("CECCLI"),
          FND_C20);

    // The TENCLI text and the number are added only when present, so "RUA", "A" and "10" give "RUA
    // A, 10", and without the first and last just "A".
    QString entrega = fa("TENCLI").isEmpty() ? QString() : fa("TENCLI") + ' ';
    entrega += fa("ENDCLI");
    if (!fa("NUMCLI").isEmpty())
        entrega += ", " + fa("NUMCLI");
    entrega += ' ' + fa("BAICLI") + " - " + fa("CIDCLI") + ' ' + fa("UFECLI") + " Cep " + fa("CEPCLI");
    QString linhaA, linhaB;
    linhasEntrega(fa("NOMENT"), entrega, fa("CGECLI"), linhaA, linhaB);
    c.set(55, QStringLiteral("Entrega: ") + linhaA, FND_C20);
    // Nine blanks match the length of "Entrega: ", so the second line starts under the text of the
    // first.
    c.set(56, QString(9, QLatin1Char(' ')) + linhaB, FND_C20);

    c.set(117, QString::number(f.inteiro(QStringLiteral("CODCLI"))), FND_C12);
    c.set(118, PreencheZeros(fa("CODVEN"), 3), FND_C12);

    // A return has no instalments.
    for (int n = 131; n <= 138; ++n)
        for (int passo : {0, 10, 20})
            c.set(n + passo, FND_BRANCO, FND_C12);
    for (int n = 195; n <= 206; ++n)
        c.set(n, FND_BRANCO, FND_C12);

    bool algumaLinha = false;
    // One filled line among the eight is enough to keep field 194 as the invoice rules left it; it
    // is blanked only when all are empty.
    for (int i = 1; i <= 8; ++i)
        algumaLinha = algumaLinha || !f.aparado(QStringLiteral("OB%1DEV").arg(i)).isEmpty();
    if (!algumaLinha)
        c.set(194, FND_BRANCO, FND_C20);
}

void PreenchimentoDevolucao::folha(CamposNota &c, FonteNota &fonte, int folha, bool ultima)
{
    PreenchimentoNota::folha(c, fonte, folha, ultima);
    // Sheets before the last show asterisks in field 127 and leave here, so the changes to fields
    // 57 and 65 apply to the last sheet alone.
    if (!ultima) {
        c.set(127, QStringLiteral("***,***,***.**"), FND_C20);
        return;
    }
    // CFOP 6.411 leaves the ICMS base blank.
    if (m_cab.aparado(QStringLiteral("CODCF1")) == QLatin1String("6.411"))
        c.set(57, FND_BRANCO, FND_C12);
    c.set(65, valorOuBranco(m_cab.decimal(QStringLiteral("TOTIPI")).rounded(2)), FND_C12);
}

void PreenchimentoDevolucao::item(CamposNota &c, const RegistroNota &it)
{
    // The row received is const, so the aliases go into a copy, and they must be set before the
    // invoice rule reads it.
    RegistroNota r = it;
    fndAlias(r, "REFPE2", "REFDV2");
    fndAlias(r, "DESPE2", "DESDV2");
    fndAlias(r, "QTPPE2", "ULTQTD");
    fndAlias(r, "VLQPE2", "VLQDV2");
    fndAlias(r, "TOTPE2", "TOTDV2");
    fndAlias(r, "ICMPE2", "ICMDV2");
    fndAlias(r, "IPIPE2", "IPIDV2");
    fndAlias(r, "SEQCLF", "SEQDV3");
    PreenchimentoNota::item(c, r);
    // Written as "not greater than zero" so that zero, negative and null quantities are all
    // blanked, null being read as 0. The unit value and total below follow the same rule.
    if (!(r.decimal(QStringLiteral("ULTQTD")) > Decimal(0)))
        c.set(46, FND_BRANCO, FND_C20);
    if (!(r.decimal(QStringLiteral("VLQDV2")) > Decimal(0)))
        c.set(47, FND_BRANCO, FND_C20);
    if (!(r.decimal(QStringLiteral("TOTDV2")) > Decimal(0)))
        c.set(48, FND_BRANCO, FND_C20);
    // An empty font name has no print style, so this field is not printable on a return.
    c.set(209, QString(), QString());
}

QString PreenchimentoDevolucao::numeroNota()
{
    // A null NRONFS reads as 0. The width of 6 is filled exactly by five digits and their
    // separator.
    return PreencheEspacos(formatNumber(Decimal(m_cab.inteiro(QStringLiteral("NRONFS"))), QStringLiteral("###,###")), 6);
}
