/*
 * Loads a packing list into the in-memory note source and adjusts what the shared note filler
 * prints from it. carrega copies the list's columns to the names used for an invoice, so the base
 * class can work on them unchanged. Each method of PreenchimentoRomaneio then runs its base
 * version first and overwrites chosen slots, so the order of those two steps decides what is
 * printed. The source must be loaded before it is used for filling.
 */
#include "rma/ImpressaoNotaRomaneio.h"

#include "notebase/print/FonteNotaBanco.h"
#include "services/Funcoes.h"

namespace {
const QString INR_C12 = QStringLiteral("Comp12");
const QString INR_C20 = QStringLiteral("Comp20");
const QString INR_BRANCO = QStringLiteral(" ");
// Starts with a blank so that it can be appended to a select. Each query using it must bind the
// three names held in the key map of carrega.
const QString INR_CHAVE = QStringLiteral(" Where CodEmp = :CodEmp and DteNfs = :DteNfs and SeqNfs = :SeqNfs");

// The new name comes first and the source second. The source column stays, but a column already
// stored under the new name is replaced.
void inrAlias(RegistroNota &r, const char *nome, const char *de) { r.set(QLatin1String(nome), r.valor(QLatin1String(de))); }
}

// The header is read first because the supplier is looked up by its CODFOR. When there is no
// header the method returns before touching any member, so a source loaded earlier still holds its
// old data.
bool FonteNotaRomaneio::carrega(const Romaneio::Chave &k)
{
    const QVariantMap chave{{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteNfs"), k.dteNfs},
                            {QStringLiteral("SeqNfs"), k.seqNfs}};
    const QList<RegistroNota> cabs = LinhasDoBanco(QStringLiteral("Select * From CmpNfs") + INR_CHAVE, chave);
    if (cabs.isEmpty())
        return false;
    cab = cabs.first();
    // Each pair is the new name, then the column it is copied from.
    const char *const aliases[][2] = {
        {"UFEFAT", "UFENFS"}, {"BASICM", "BASIC1"}, {"TOTICM", "TOTIC1"}, {"BASSUB", "BASSU1"}, {"TOTSUB", "TOTSU1"},
        {"TOTFAT", "TOTIT1"}, {"TOTIPI", "TOTIP1"}, {"TOTGER", "TOTGE1"}, {"ESPFAT", "ESPNFS"}, {"MARFAT", "MARNFS"},
        {"NROFAT", "NUMNFS"}, {"OBSFAT", "OBSNFS"}, {"TENCLI", "TENFOR"}, {"ENDCLI", "ENDFOR"}, {"NUMCLI", "NUMFOR"},
        {"REFCLI", "REFFOR"}, {"BAICLI", "BAIFOR"}, {"CIDCLI", "CIDFOR"}, {"UFECLI", "UFEFOR"}, {"CEPCLI", "CEPFOR"},
        {"CGECLI", "CGCFOR"}};
    for (const auto &a : aliases)
        inrAlias(cab, a[0], a[1]);
    for (int i = 1; i <= 8; ++i)
        cab.set(QStringLiteral("OB%1FAT").arg(i), cab.valor(QStringLiteral("OB%1NFS").arg(i)));
    cab.set(QStringLiteral("TOTDSR"), 0);
    // There is no order behind the note: the supplier's code stands in as the customer, and the
    // seller is null.
    ped = RegistroNota{{"CODCLI", cab.valor(QStringLiteral("CODFOR"))}, {"CODVEN", QVariant()}};

    const QList<RegistroNota> fors = LinhasDoBanco(QStringLiteral("Select * From FinFor Where CodFor = :CodFor"),
                                               {{QStringLiteral("CodFor"), cab.valor(QStringLiteral("CODFOR"))}}, true);
    // A missing supplier is not a failure: cli becomes an empty record, the aliases below are
    // still set on it, and carrega goes on to return true.
    cli = fors.isEmpty() ? RegistroNota() : fors.first();
    const char *const fornecedor[][2] = {{"NOMCLI", "NOMFOR"}, {"CGCCLI", "CGCFOR"}, {"TEFCLI", "TENFOR"},
                                         {"ENFCLI", "ENDFOR"}, {"NRFCLI", "NUMFOR"}, {"BAFCLI", "BAIFOR"},
                                         {"CEFCLI", "CEPFOR"}, {"CIFCLI", "CIDFOR"}, {"PT1CLI", "PRTFOR"},
                                         {"FO1CLI", "FONFOR"}, {"UFFCLI", "SIGUFE"}, {"INSCLI", "INSFOR"}};
    for (const auto &a : fornecedor)
        inrAlias(cli, a[0], a[1]);
    const QList<RegistroNota> pars = LinhasDoBanco(QStringLiteral("Select ImpRef, QtdLin, QtdNot From FatPar"), {});
    // The select has no condition, so the first row is taken; no row gives an empty record.
    par = pars.isEmpty() ? RegistroNota() : pars.first();

    itens = LinhasDoBanco(QStringLiteral("Select * From CmpNf2") + INR_CHAVE + QStringLiteral(" Order by NroNf2"), chave);
    // Taken by reference, so the aliases stay in itens.
    for (RegistroNota &i : itens) {
        inrAlias(i, "NROPE2", "NRONF2");
        // This replaces a real column: CmpNf2 has its own SEQNFS, part of the key in the query
        // above. From here on an item's SEQNFS is the physical note, no longer the packing list's
        // sequence.
        inrAlias(i, "SEQNFS", "SEQNFG");
        inrAlias(i, "SEQCLF", "SEQNF3");
        inrAlias(i, "REFPE2", "REFNF2");
        inrAlias(i, "DESPE2", "DESNF2");
        inrAlias(i, "QTPPE2", "QTPNF2");
        inrAlias(i, "VLQPE2", "VLUNF2");
        inrAlias(i, "TOTPE2", "TOTITE");
        inrAlias(i, "ICMPE2", "ICMNF2");
        inrAlias(i, "IPIPE2", "IPINF2");
    }
    icm = LinhasDoBanco(QStringLiteral("Select PerIcm, BasIcm, TotIcm From CmpNf4") + INR_CHAVE, chave);
    // Emptied first because the loop appends, and a second load would otherwise add to the classes
    // of the first.
    clf.clear();
    for (RegistroNota l : LinhasDoBanco(QStringLiteral("Select SeqNfg, SeqNf3, ClsIpi From CmpNf3") + INR_CHAVE
                                            + QStringLiteral(" Order by SeqNfg, SeqNf3"),
                                        chave)) {
        inrAlias(l, "SEQNFS", "SEQNFG");
        inrAlias(l, "SEQCLF", "SEQNF3");
        clf.append(l);
    }
    // No query fills these two lists, so they are emptied in case the object held rows before.
    pe3.clear();
    ser.clear();
    return true;
}

void PreenchimentoRomaneio::fixos(CamposNota &c, FonteNota &fonte)
{
    // Must come first: the slots set below replace what the base put there.
    PreenchimentoNota::fixos(c, fonte);
    const RegistroNota fornecedor = fonte.cliente();
    auto fo = [&fornecedor](const char *col) { return fornecedor.aparado(QLatin1String(col)); };
    c.set(38, fo("TENFOR") + ' ' + fo("ENDFOR") + " No. " + fo("NUMFOR") + ' ' + fo("BAIFOR") + " - " + fo("CIDFOR") + ' '
                  + fo("SIGUFE") + " Cep " + fo("CEPFOR"),
          INR_C20);
    c.set(117, m_cab.aparado(QStringLiteral("CODFOR")), INR_C12);
    c.set(118, INR_BRANCO, INR_C12);
    c.set(120, INR_BRANCO, INR_C12);
    // The note has no instalments and no services.
    for (int n = 131; n <= 138; ++n)
        for (int passo : {0, 10, 20})
            c.set(n + passo, INR_BRANCO, INR_C12);
    for (int n = 195; n <= 206; ++n)
        c.set(n, INR_BRANCO, INR_C12);
    bool algumaLinha = false;
    // Slot 194 is blanked only when all eight remark lines are empty; a single filled line keeps
    // what the base wrote.
    for (int i = 1; i <= 8; ++i)
        algumaLinha = algumaLinha || !m_cab.aparado(QStringLiteral("OB%1NFS").arg(i)).isEmpty();
    if (!algumaLinha)
        c.set(194, INR_BRANCO, INR_C20);
}

void PreenchimentoRomaneio::folha(CamposNota &c, FonteNota &fonte, int folha, bool ultima)
{
    PreenchimentoNota::folha(c, fonte, folha, ultima);
    // The totals are set again on the last sheet alone; on the others the base's slots stand.
    // TOTGE1 is passed on without the rounding given to the three values before it.
    if (ultima) {
        // The ICMS, substitution and IPI values are rounded to cents first.
        c.set(58, valorOuBranco(m_cab.decimal(QStringLiteral("TOTIC1")).rounded(2)), INR_C12);
        c.set(60, valorOuBranco(m_cab.decimal(QStringLiteral("TOTSU1")).rounded(2)), INR_C12);
        c.set(65, valorOuBranco(m_cab.decimal(QStringLiteral("TOTIP1")).rounded(2)), INR_C12);
        c.set(66, valorOuBranco(m_cab.decimal(QStringLiteral("TOTGE1"))), INR_C12);
    }
    // Outside the condition, so it is blanked on each sheet.
    c.set(127, INR_BRANCO, INR_C20);
}

void PreenchimentoRomaneio::item(CamposNota &c, const RegistroNota &it)
{
    PreenchimentoNota::item(c, it);
    // Written as "not above zero", so a zero or negative quantity, unit price or total prints
    // blank. Each is tested alone: an item with a quantity but no price still shows the quantity.
    if (!(it.decimal(QStringLiteral("QTPNF2")) > Decimal(0)))
        c.set(46, INR_BRANCO, INR_C20);
    if (!(it.decimal(QStringLiteral("VLUNF2")) > Decimal(0)))
        c.set(47, INR_BRANCO, INR_C20);
    if (!(it.decimal(QStringLiteral("TOTITE")) > Decimal(0)))
        c.set(48, INR_BRANCO, INR_C20);
    c.set(209, QString(), QString());
}
