/*
 * Fills the numbered fields of a note with formatted text taken from the source's rows. Three
 * steps run in order: the fixed fields once per print, the sheet's fields at each sheet, and the
 * item columns at each item. The first step also keeps the header, the parameters and the amount
 * in words, which the later steps and the note number draw on, so it must run first. Instalments,
 * services or classification lines beyond the form's places raise ErroLayoutNota. The helpers
 * ahead of these steps do the masks, joins and wrapping.
 */
#include "notebase/print/PreenchimentoNota.h"

#include <map>

#include "notebase/print/LayoutNota.h"
#include "services/Funcoes.h"

namespace {
const QString PN_C12 = QStringLiteral("Comp12");
const QString PN_C20 = QStringLiteral("Comp20");
const QString PN_BRANCO = QStringLiteral(" ");
const QString PN_ASTERISCOS = QStringLiteral("***,***,***.**");

QString preNotaBrancoSeVazio(const QString &t) { return t.isEmpty() ? PN_BRANCO : t; }

}

// Each separator belongs to the part of the same index and goes in front of it, but only once some
// text is there, so separadores needs an entry for each part. The parts "RUA", "" and "10" with
// "", " " and ", " give "RUA, 10".
QString JuntaNaoVazias(const QStringList &partes, const QStringList &separadores)
{
    QString out;
    for (int i = 0; i < partes.size(); ++i) {
        const QString p = partes.at(i).trimmed();
        if (!p.isEmpty())
            out += (out.isEmpty() ? QString() : separadores.at(i)) + p;
    }
    return out;
}

// The count of digits picks the mask: 14 for CNPJ and 11 for CPF. A text with another count of
// digits comes back trimmed but unmasked, and one without digits comes back empty.
QString PreenchimentoNota::documento(const QString &t)
{
    const QString d = SoNumeros(t);
    if (d.size() == 14)
        return mascaraCnpj(d);
    if (d.size() == 11)
        return mascaraCpf(d);
    return d.isEmpty() ? QString() : t.trimmed();
}

// With a delivery name, line A carries the name and the document and line B the address. Without
// one the address moves up to line A, and line B holds the document alone or stays empty when
// there is none.
void PreenchimentoNota::linhasEntrega(const QString &nomEnt, const QString &endereco, const QString &cgeCli,
                                      QString &linhaA, QString &linhaB)
{
    const QString doc = documento(cgeCli);
    const bool cpf = SoNumeros(cgeCli).size() == 11;
    if (!nomEnt.trimmed().isEmpty()) {
        linhaA = nomEnt.trimmed() + (doc.isEmpty() ? QString() : (cpf ? " C.P.F :" : " C.N.P.J :") + doc);
        linhaB = endereco;
    } else {
        linhaA = endereco;
        linhaB = doc.isEmpty() ? QString() : (cpf ? "C.P.F.:" : "C.N.P.J.:") + doc;
    }
}

QStringList PreenchimentoNota::extensoEmLinhas(const QString &extenso)
{
    constexpr int largura = 50;
    QStringList linhas{QString()};
    for (const QString &palavra : extenso.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString &l = linhas.last();
        // Words are packed whole into lines of 50: after 43 characters a word of 6 fits, as 43 + 1
        // + 6 is 50, and one of 7 opens the next line.
        if (l.isEmpty() || l.size() + 1 + palavra.size() <= largura) {
            l += (l.isEmpty() ? QString() : QStringLiteral(" ")) + palavra;
        } else {
            // Appending may move the strings of the list, so the reference l must not be used
            // after this.
            linhas.append(palavra);
        }
        // A fourth line, or one word longer than 50 characters, ends in an error instead of
        // dropping part of the amount.
        if (linhas.size() > 3 || linhas.last().size() > largura)
            throw ErroLayoutNota(QStringLiteral("O valor por extenso não cabe nas 3 linhas de %1 caracteres da nota "
                                                "fiscal:\n%2")
                                     .arg(largura)
                                     .arg(extenso.trimmed()));
    }
    while (linhas.size() < 3)
        linhas.append(QString());
    // The rest of each line is filled with asterisks, so an amount that takes one line is followed
    // by two lines of 50 asterisks.
    for (QString &l : linhas)
        l = l.leftJustified(largura, QLatin1Char('*'));
    return linhas;
}

QString PreenchimentoNota::valor(const Decimal &v)
{
    return PreencheEspacos(formatNumber(v, QStringLiteral("###,###,##0.00")), 14);
}

QString PreenchimentoNota::valorOuBranco(const Decimal &v) { return v > Decimal(0) ? valor(v) : PN_BRANCO; }

QString PreenchimentoNota::quantidade(const Decimal &v)
{
    const Decimal q = v.rounded(4);
    // The test runs on the value rounded to 4 places: 12 uses the whole-number mask and 12.5 the
    // one with 4 decimals. Zero and negative values take the decimals too.
    const bool decimais = !(q > Decimal(0)) || q.rounded(0) != q;
    return PreencheEspacos(formatNumber(v, decimais ? QStringLiteral("###,##0.0000") : QStringLiteral("####,###,##0")), 12);
}

QString PreenchimentoNota::mascaraCnpj(const QString &t)
{
    // The cuts go by position, so the text must hold the 14 digits alone: 12345678000100 gives
    // 12.345.678/0001-00.
    return t.mid(0, 2) + '.' + t.mid(2, 3) + '.' + t.mid(5, 3) + '/' + t.mid(8, 4) + '-' + t.mid(12, 2);
}

QString PreenchimentoNota::mascaraCpf(const QString &t)
{
    return t.mid(0, 3) + '.' + t.mid(3, 3) + '.' + t.mid(6, 3) + '-' + t.mid(9, 2);
}

QString PreenchimentoNota::mascaraCep(const QString &t) { return t.left(5) + '-' + t.mid(5, 3); }

// Reads the header kept by fixos, so it has no number to give before that call.
QString PreenchimentoNota::numeroNota() { return PreencheZeros(m_cab.aparado(QStringLiteral("NRONFS")), 6); }

void PreenchimentoNota::fixos(CamposNota &c, FonteNota &fonte)
{
    m_cab = fonte.cabecalho();
    m_par = fonte.parametros();
    const RegistroNota &f = m_cab;
    const RegistroNota cli = fonte.cliente();
    const RegistroNota ped = fonte.pedido();
    // A header whose UFEFAT is "EX" leaves fields 9, 17 and 18 blank, whatever the client's row
    // holds.
    const bool exterior = f.aparado(QStringLiteral("UFEFAT")) == QLatin1String("EX");
    auto cl = [&cli](const char *col) { return cli.aparado(QLatin1String(col)); };
    auto fa = [&f](const char *col) { return f.aparado(QLatin1String(col)); };

    // Header and client.
    c.set(1, QStringLiteral("NumNot"), PN_C12);
    c.set(2, f.texto(QStringLiteral("FLGSAI")), PN_C12);
    c.set(3, f.texto(QStringLiteral("FLGENT")), PN_C12);
    c.set(4, fa("DESNAT"), PN_C12);
    c.set(5, fa("CODCF2").isEmpty() ? fa("CODCF1") : fa("CODCF1") + '/' + fa("CODCF2"), PN_C12);
    c.set(6, QString(), PN_C12);
    c.set(7, fa("INSSUB"), PN_C12);
    c.set(8, cl("NOMCLI"), PN_C12);
    c.set(9, exterior ? PN_BRANCO : preNotaBrancoSeVazio(documento(cl("CGCCLI"))), PN_C12);
    c.set(10, f.texto(QStringLiteral("DTEFAT")), PN_C12);
    c.set(11, JuntaNaoVazias({cl("TEFCLI"), cl("ENFCLI"), cl("NRFCLI")}, {QString(), " ", ", "}), PN_C12);
    c.set(12, cl("BAFCLI"), PN_C12);
    c.set(13, cl("CEFCLI").isEmpty() ? PN_BRANCO : mascaraCep(cl("CEFCLI")), PN_C12);
    c.set(14, QString(), QString());
    c.set(15, cl("CIFCLI"), PN_C12);
    c.set(16, cl("PT1CLI").isEmpty() ? cl("FO1CLI") : '(' + cl("PT1CLI") + ')' + cl("FO1CLI"), PN_C12);
    c.set(17, exterior ? PN_BRANCO : cl("UFFCLI"), PN_C12);
    c.set(18, exterior ? PN_BRANCO : cl("INSCLI"), PN_C12);
    c.set(19, PN_BRANCO, PN_C12);
    const QString cobranca = JuntaNaoVazias({cl("TECCLI"), cl("ENCCLI"), cl("NRCCLI"), cl("RFCCLI"), cl("BACCLI"),
                                             cl("CICCLI"), cl("UFCCLI"),
                                             cl("CECCLI").isEmpty() ? QString() : mascaraCep(cl("CECCLI"))},
                                            {QString(), " ", ", ", " ", " ", " - ", " ", " Cep "});
    c.set(38, cobranca, PN_C20);
    c.set(39, QString(), PN_C20);

    // Fiscal texts and delivery.
    c.set(53, f.texto(QStringLiteral("TXFIPI")), PN_C20);
    c.set(54, f.texto(QStringLiteral("TXFICM")), PN_C20);
    const QString entrega = JuntaNaoVazias({fa("TENCLI"), fa("ENDCLI"), fa("NUMCLI"), fa("REFCLI"), fa("BAICLI"),
                                            fa("CIDCLI"), fa("UFECLI"),
                                            fa("CEPCLI").isEmpty() ? QString() : mascaraCep(fa("CEPCLI"))},
                                           {QString(), " ", ", ", " ", " ", " - ", " - ", " Cep "});
    QString linhaA, linhaB;
    linhasEntrega(fa("NOMENT"), entrega, fa("CGECLI"), linhaA, linhaB);
    c.set(55, QStringLiteral("Entrega: ") + linhaA, PN_C20);
    // Nine blanks, the length of "Entrega: ", set the second line under the text of the first.
    c.set(56, QString(9, QLatin1Char(' ')) + linhaB, PN_C20);

    // Carrier and volumes.
    c.set(67, f.texto(QStringLiteral("NOMTRA")), PN_C12);
    c.set(68, f.texto(QStringLiteral("TIPFRT")), PN_C12);
    c.set(69, f.texto(QStringLiteral("PLCTRA")), PN_C12);
    c.set(70, f.texto(QStringLiteral("UFEPLC")), PN_C12);
    c.set(71, fa("CGCTRA").isEmpty() ? PN_BRANCO : mascaraCnpj(fa("CGCTRA")), PN_C12);
    c.set(72, JuntaNaoVazias({fa("TENTRA"), fa("ENDTRA"), fa("NUMTRA"), fa("BAITRA")}, {QString(), " ", ", ", " "}),
          PN_C12);
    c.set(73, f.texto(QStringLiteral("CIDTRA")), PN_C12);
    c.set(74, f.texto(QStringLiteral("UFETRA")), PN_C12);
    c.set(75, f.texto(QStringLiteral("INSTRA")), PN_C12);
    const int volumes = f.inteiro(QStringLiteral("ALTVOL"));
    c.set(76, volumes < 1 ? PN_BRANCO : PreencheEspacos(QString::number(volumes), 7), PN_C12);
    c.set(77, f.texto(QStringLiteral("ESPFAT")), PN_C12);
    c.set(78, f.texto(QStringLiteral("MARFAT")), PN_C12);
    c.set(79, f.texto(QStringLiteral("NROFAT")), PN_C12);
    c.set(80, valor(f.decimal(QStringLiteral("INFBRT"))), PN_C12);
    c.set(81, valor(f.decimal(QStringLiteral("INFLIQ"))), PN_C12);

    // Instalments: the first 8 in 131.., 141.., 151..; 9 to 12 in 195.., 199.., 203...
    const QList<RegistroNota> parcelas = fonte.parcelas();
    if (parcelas.size() > 12)
        throw ErroLayoutNota(QStringLiteral("A nota fiscal tem %1 parcelas e o formulário imprime até 12.")
                                 .arg(parcelas.size()));
    const QString nro = PreencheZeros(fa("NRONFS"), 6);
    for (int i = 0; i < parcelas.size() && i < 12; ++i) {
        const RegistroNota &p = parcelas.at(i);
        // Index 7 goes to fields 138, 148 and 158; index 8 starts the second group at 195, 199 and
        // 203, and index 11 ends it at 198, 202 and 206.
        const int base = i < 8 ? 131 + i : 195 + (i - 8);
        const int passo = i < 8 ? 10 : 4;
        c.set(base, nro + '/' + PreencheZeros(p.aparado(QStringLiteral("NROPE3")), 3), PN_C12);
        c.set(base + passo, p.texto(QStringLiteral("DTVPE3")), PN_C12);
        c.set(base + 2 * passo, valor(p.decimal(QStringLiteral("VLPPE3"))), PN_C12);
    }

    // Services: four rows of six fields.
    const QList<RegistroNota> servicos = fonte.servicos();
    if (servicos.size() > 4)
        throw ErroLayoutNota(QStringLiteral("A nota fiscal tem %1 serviços e o formulário imprime até 4.")
                                 .arg(servicos.size()));
    for (int k = 1; k <= 4 && k <= servicos.size(); ++k) {
        // k counts from 1, so the first service uses fields 161, 165, 169, 173, 177 and 181, and
        // the fourth ends at 184. Groups 888 and 999 print no code.
        const RegistroNota &s = servicos.at(k - 1);
        const QString gru = s.aparado(QStringLiteral("CODGRU"));
        c.set(160 + k, gru == QLatin1String("888") || gru == QLatin1String("999")
                           ? PN_BRANCO : gru + '.' + s.aparado(QStringLiteral("CODSUB")) + '.' + s.aparado(QStringLiteral("CODPRO")),
              PN_C20);
        c.set(164 + k, preNotaBrancoSeVazio(s.texto(QStringLiteral("DESSER")).left(40)), PN_C20);
        c.set(168 + k, preNotaBrancoSeVazio(s.texto(QStringLiteral("CODUND"))), PN_C20);
        const Decimal q = s.decimal(QStringLiteral("QTPSER"));
        c.set(172 + k, q > Decimal(0) ? quantidade(q) : PN_BRANCO, PN_C20);
        const Decimal vu = s.decimal(QStringLiteral("VLUSER"));
        c.set(176 + k, vu > Decimal(0) ? PreencheEspacos(formatNumber(vu, QStringLiteral("###,##0.0000")), 12) : PN_BRANCO, PN_C20);
        const Decimal vt = s.decimal(QStringLiteral("TOTSER"));
        c.set(180 + k, vt > Decimal(0) ? PreencheEspacos(formatNumber(vt, QStringLiteral("###,###,##0.00")), 12) : PN_BRANCO, PN_C20);
    }
    c.set(185, valorOuBranco(f.decimal(QStringLiteral("TOTISS"))), PN_C12);
    c.set(186, valorOuBranco(f.decimal(QStringLiteral("TOTSER"))), PN_C12);

    // Observations: the eight lines, or the long text in pieces of 70.
    bool algumaLinha = false;
    for (int i = 1; i <= 8; ++i)
        algumaLinha = algumaLinha || !f.aparado(QStringLiteral("OB%1FAT").arg(i)).isEmpty();
    // One line with text among OB1FAT to OB8FAT is enough to use all eight, fields 187 to 194,
    // empty ones included. OBSFAT is read only when the eight are blank; its characters 70 to 139,
    // for example, go to field 188.
    if (algumaLinha) {
        for (int i = 1; i <= 8; ++i)
            c.set(186 + i, f.texto(QStringLiteral("OB%1FAT").arg(i)), PN_C20);
    } else {
        const QString obs = f.texto(QStringLiteral("OBSFAT"));
        for (int i = 0; i < 6; ++i)
            c.set(187 + i, obs.mid(70 * i, 70), PN_C20);
        c.set(193, PN_BRANCO, PN_C20);
    }

    // Order fields.
    c.set(117, QString::number(ped.inteiro(QStringLiteral("CODCLI"))), PN_C12);
    c.set(118, PreencheZeros(ped.aparado(QStringLiteral("CODVEN")), 3), PN_C12);
    c.set(119, QString(), PN_C12);
    c.set(120, PreencheZeros(fa("NUMRES"), 7), PN_C12);
    c.set(121, QStringLiteral("NumNot"), PN_C20);
    c.set(122, QStringLiteral("NumNot"), PN_C20);

    // Amount in words, in three pieces of 50.
    m_extenso = extensoEmLinhas(ValorExtenso(f.decimal(QStringLiteral("TOTGER")).rounded(2).toDouble()));
    for (int i = 0; i < 3; ++i)
        c.set(123 + i, m_extenso.at(i), PN_C12);
}

void PreenchimentoNota::folha(CamposNota &c, FonteNota &fonte, int folha, bool ultima)
{
    const RegistroNota &f = m_cab;
    static const char *const totais[] = {"BASICM", "TOTICM", "BASSUB", "TOTSUB", "TOTFAT",
                                         "TOTFRT", "TOTSEG", "TOTDES", "TOTIPI", "TOTGER"};
    for (int i = 0; i < 10; ++i) {
        const Decimal v = f.decimal(QLatin1String(totais[i]));
        const bool sempre = i == 4 || i == 9; // TotFat and TotGer print also when 0
        // Fields 57 to 66 follow the order of the table, so moving an entry changes its field and
        // may call for new indexes in the test above: 4 is field 61 and 9 is field 66. Before the
        // last sheet, asterisks fill the same 14 places as an amount.
        c.set(57 + i, !ultima ? PN_ASTERISCOS : sempre ? valor(v) : valorOuBranco(v), PN_C12);
    }
    for (int i = 0; i < 3; ++i)
        c.set(123 + i, m_extenso.value(i), PN_C12);

    const Decimal dsr = f.decimal(QStringLiteral("TOTDSR"));
    c.set(126, ultima ? f.texto(QStringLiteral("DESREG")) : PN_BRANCO, PN_C20);
    // Blanks are trimmed before the sign is added, so the minus stands right against the number,
    // and the whole is then padded to 12.
    c.set(127, ultima && dsr > Decimal(0)
                   ? PreencheEspacos('-' + formatNumber(dsr, QStringLiteral("###,##0.00")).trimmed(), 12) : PN_BRANCO,
          PN_C20);

    // ICMS by rate, when the invoicing has more than one rate.
    QString porAliquota = PN_BRANCO;
    if (ultima) {
        // The map adds up rows of equal rate and keeps the rates in ascending order: rows of 18,
        // 12 and 18 give two entries, 12 first. With one rate, or none, field 208 stays blank.
        std::map<Decimal, std::pair<Decimal, Decimal>> aliquotas;
        for (const RegistroNota &r : fonte.icms()) {
            auto &soma = aliquotas[r.decimal(QStringLiteral("PERICM"))];
            soma.first += r.decimal(QStringLiteral("BASICM"));
            soma.second += r.decimal(QStringLiteral("TOTICM"));
        }
        if (aliquotas.size() > 1) {
            QStringList textos;
            for (const auto &[aliquota, soma] : aliquotas)
                textos << "Base " + formatNumber(aliquota, QStringLiteral("###")) + "% R$ "
                              + PreencheEspacos(formatNumber(soma.first, QStringLiteral("###,###,##0.00")), 15)
                              + " Imp. R$ "
                              + PreencheEspacos(formatNumber(soma.second, QStringLiteral("###,###,##0.00")), 15);
            porAliquota = textos.join(QLatin1Char(' '));
        }
    }
    c.set(208, porAliquota, PN_C20);

    // IPI classification lines of this sheet.
    for (int n = 88; n <= 115; ++n)
        c.set(n, PN_BRANCO, PN_C20);
    const QList<RegistroNota> linhas = fonte.classificacoes(folha);
    if (linhas.size() > 28)
        throw ErroLayoutNota(QStringLiteral("A folha %1 da nota fiscal tem %2 classificações fiscais e o formulário "
                                            "imprime até 28.")
                                 .arg(folha)
                                 .arg(linhas.size()));
    for (int i = 0; i < linhas.size() && i < 28; ++i) {
        const RegistroNota &l = linhas.at(i);
        c.set(88 + i, l.aparado(QStringLiteral("CLSIPI")).isEmpty()
                          ? PN_BRANCO : PreencheZeros(l.aparado(QStringLiteral("SEQCLF")), 3) + " - " + l.texto(QStringLiteral("CLSIPI")),
              PN_C20);
    }
}

// Runs for each item and sets the same fields again, so an item's columns must be printed before
// the next item is filled in. A column that does not apply is set to a blank, since the former
// item's text would otherwise stay in it.
void PreenchimentoNota::item(CamposNota &c, const RegistroNota &it)
{
    auto t = [&it](const char *col) { return it.texto(QLatin1String(col)); };
    auto a = [&it](const char *col) { return it.aparado(QLatin1String(col)); };
    // Only the exact value "Nao" prints the composed code; an empty or different parameter prints
    // the reference.
    if (m_par.aparado(QStringLiteral("IMPREF")) != QLatin1String("Nao"))
        c.set(40, a("REFPE2"), PN_C20);
    else
        c.set(40, a("CODCLP") + '-' + a("CODGRU") + '.' + a("CODSUB") + '.' + a("CODPRO"), PN_C20);
    c.set(41, a("DESPE2"), PN_C20);
    c.set(42, preNotaBrancoSeVazio(SoNumeros(t("CLSIPI"))), PN_C20);
    c.set(43, t("CODST1"), PN_C20);
    c.set(44, t("CODST2"), PN_C20);
    c.set(45, t("CODUND"), PN_C20);
    c.set(46, quantidade(it.decimal(QStringLiteral("QTPPE2"))), PN_C20);
    c.set(47, PreencheEspacos(formatNumber(it.decimal(QStringLiteral("VLQPE2")), QStringLiteral("###,##0.0000")), 12), PN_C20);
    c.set(48, PreencheEspacos(formatNumber(it.decimal(QStringLiteral("TOTPE2")), QStringLiteral("###,###,##0.00")), 12), PN_C20);
    c.set(49, a("TRBICM") == QLatin1String("Sim")
                  ? PreencheEspacos(formatNumber(it.decimal(QStringLiteral("ICMPE2")), QStringLiteral("##0")), 3) : PN_BRANCO,
          PN_C20);
    const bool trbIpi = a("TRBIPI") == QLatin1String("Sim");
    c.set(50, trbIpi ? PreencheEspacos(formatNumber(it.decimal(QStringLiteral("IPIPE2")), QStringLiteral("##0")), 3) : PN_BRANCO,
          PN_C20);
    const Decimal ipi = it.decimal(QStringLiteral("TOTIPI")).rounded(2);
    // The amount prints for an untaxed item too when it is above 0, while the rate in field 50
    // depends on TRBIPI alone. A taxed item with amount 0 prints its zero.
    c.set(51, trbIpi || ipi > Decimal(0) ? PreencheEspacos(formatNumber(ipi, QStringLiteral("###,##0.00")), 10) : PN_BRANCO, PN_C20);
    // blocoItens applies this field's advance before printing it, and skips both when the text is
    // blank.
    c.set(52, preNotaBrancoSeVazio(a("REFPE2")), PN_C20);
    c.set(128, QString(), PN_C20);
    // The same SEQCLF leads the classification lines in fields 88 to 115, which ties the item to
    // its line there.
    c.set(207, a("SEQCLF").isEmpty() ? PN_BRANCO : PreencheZeros(a("SEQCLF"), 3), PN_C20);
    c.set(209, preNotaBrancoSeVazio(SoNumeros(t("CODCFO"))), PN_C20);
}
