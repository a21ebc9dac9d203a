/*
 * Composes a text file of fiscal notes for one company and period, with fields separated by "|". A
 * header record comes first, then for each note its records 20, 30, 40, 50 and 60, and last a
 * record 90 with the counts. Notes and items are read by two statements in the same order and
 * walked side by side. A note's lines are held back until the whole note is known to be
 * acceptable, so a refused note leaves no partial records or counts. Database errors leave as
 * exceptions, and grava turns them into a result.
 */
#include "fiscalfiles/ArquivoNfp.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "fiscalfiles/ArquivoNaPasta.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Decimal.h"
#include "platform/files/RegistrosFixos.h"
#include "services/NFeUtil.h"

namespace {

// The two families of the file: the store-front notes and the sales invoices, each read with
// the same columns (a store-front note's key is its own id, the other four key columns zero).
struct Origem
{
    // Includes the alias "p", which `condicao` and `ordem` refer to.
    const char *tabela;
    // Shared by the count, the note read and the item read, so that all three select the same
    // notes; a change here reaches them together.
    const char *condicao;
    const char *cabecalho; ///< the note's columns, from the header "p"
    const char *itens;     ///< the items' columns, from "p" joined to its items "i"
    // Used for notes and items alike, and it ends in the full key. The side-by-side walk in gera
    // depends on both: notes with the same date and number still come in one fixed order, with
    // their items kept together.
    const char *ordem;
};

// gera reads the columns by position, so both families must list them in the same order: 0 to 4
// the key, 5 the note number, 18 to 30 the totals, 47 to 54 the remarks, 55 the billing pattern's
// description. A column added in the middle shifts every later index. The families also go into
// the file in this order.
const Origem kOrigens[] = {
    {"LojFat p",
     " WHERE p.CODEMP = :EMP AND p.DTEFAT >= :INI AND p.DTEFAT <= :FIM AND p.FLGIMP = 'Sim'"
     " AND p.SITFAT = 'Faturado'",
     "SELECT p.ID_LOJFAT, 0, 0, 0, 0, p.NRONFS, p.DTEFAT, p.HREFAT, p.CODCF1,"
     " p.CGCCLI, p.NOMCLI, p.TEFCLI, p.ENFCLI, p.NRFCLI, p.RFFCLI, p.BAFCLI, p.CIFCLI, p.UFFCLI,"
     " p.BASICM, p.TOTICM, p.BASSUB, p.TOTSUB, p.TOTFAT, p.TOTFRT, p.TOTSEG, p.TOTDSR, p.TOTIPI,"
     " p.TOTDES, p.TOTGER, p.TOTSER, p.TOTISS, p.TIPFRT, p.CGCTRA, p.NOMTRA, p.INSTRA, p.TENTRA,"
     " p.ENDTRA, p.NUMTRA, p.CIDTRA, p.UFETRA, p.PLCTRA, p.UFEPLC, p.ALTVOL, p.ESPFAT, p.MARFAT,"
     " p.INFLIQ, p.INFBRT, p.OB1FAT, p.OB2FAT, p.OB3FAT, p.OB4FAT, p.OB5FAT, p.OB6FAT, p.OB7FAT,"
     " p.OB8FAT, (SELECT f.DSRPFA FROM EstPfa f WHERE f.CODPFA = p.CODPFA AND f.TIPPFA = p.TIPPFA)"
     " FROM LojFat p",
     "SELECT i.ID_LOJFAT, 0, 0, 0, 0, i.CODGRU, i.CODSUB, i.CODPRO, i.DESPE2,"
     " i.CLSIPI, i.CODUND, i.QTPPE2, i.VLUPE2, i.TOTPE2, i.CODST1, i.CODST2, i.ICMPE2, i.IPIPE2, i.TOTIPI"
     " FROM LojFat p JOIN LojFa2 i ON i.ID_LOJFAT = p.ID_LOJFAT",
     " ORDER BY p.DTEFAT, p.NRONFS, p.ID_LOJFAT"},
    // A sales invoice keeps the client's billing address only where the NF-e took it; a printed
    // note printed the client's own (FinCli): the note's address when it holds a street or its
    // type, else the client's, as a whole (the client joined again, as `a`, only then).
    {"FatPed p",
     " WHERE p.CODEMP = :EMP AND p.DTEFAT >= :INI AND p.DTEFAT <= :FIM AND p.FLGIMP = 'Sim'"
     " AND p.SITFAT = 'Faturado' AND p.MODPFA = 'Vendas' AND p.INTFIN = 'Sim'",
     "SELECT p.CODEMP, p.DTERES, p.NUMRES, p.SEQLIB, p.SEQFAT, p.NRONFS, p.DTEFAT, p.HREFAT, p.CODCF1,"
     " p.CGCCLI, c.NOMCLI,"
     " IIF(a.CODCLI IS NULL, p.TEFCLI, a.TEFCLI), IIF(a.CODCLI IS NULL, p.ENFCLI, a.ENFCLI),"
     " IIF(a.CODCLI IS NULL, p.NRFCLI, a.NRFCLI), IIF(a.CODCLI IS NULL, p.RFFCLI, a.RFFCLI),"
     " IIF(a.CODCLI IS NULL, p.BAFCLI, a.BAFCLI), IIF(a.CODCLI IS NULL, p.CIFCLI, a.CIFCLI),"
     " IIF(a.CODCLI IS NULL, p.UFFCLI, a.UFFCLI),"
     " p.BASICM, p.TOTICM, p.BASSUB, p.TOTSUB, p.TOTFAT, p.TOTFRT, p.TOTSEG, p.TOTDSR, p.TOTIPI,"
     " p.TOTDES, p.TOTGER, p.TOTSER, p.TOTISS, p.TIPFRT, p.CGCTRA, p.NOMTRA, p.INSTRA, p.TENTRA,"
     " p.ENDTRA, p.NUMTRA, p.CIDTRA, p.UFETRA, p.PLCTRA, p.UFEPLC, p.ALTVOL, p.ESPFAT, p.MARFAT,"
     " p.INFLIQ, p.INFBRT, p.OB1FAT, p.OB2FAT, p.OB3FAT, p.OB4FAT, p.OB5FAT, p.OB6FAT, p.OB7FAT,"
     " p.OB8FAT, (SELECT f.DSRPFA FROM EstPfa f WHERE f.CODPFA = p.CODPFA AND f.TIPPFA = p.TIPPFA)"
     " FROM FatPed p LEFT JOIN FinCli c ON c.CODCLI = p.CODCLI"
     " LEFT JOIN FinCli a ON a.CODCLI = p.CODCLI AND TRIM(COALESCE(p.TEFCLI, '') || COALESCE(p.ENFCLI, '')) = ''",
     "SELECT i.CODEMP, i.DTERES, i.NUMRES, i.SEQLIB, i.SEQFAT, i.CODGRU, i.CODSUB, i.CODPRO, i.DESPE2,"
     " i.CLSIPI, i.CODUND, i.QTPPE2, i.VLUPE2, i.TOTPE2, i.CODST1, i.CODST2, i.ICMPE2, i.IPIPE2, i.TOTIPI"
     " FROM FatPed p JOIN FatPe2 i ON i.CODEMP = p.CODEMP AND i.DTERES = p.DTERES"
     " AND i.NUMRES = p.NUMRES AND i.SEQLIB = p.SEQLIB AND i.SEQFAT = p.SEQFAT",
     " ORDER BY p.DTEFAT, p.NRONFS, p.DTERES, p.NUMRES, p.SEQLIB, p.SEQFAT"},
};

// Keeps the digits and drops the punctuation: "12.345-6" gives "123456", and a null gives an empty
// text.
QString nfpDigitos(const QVariant &v)
{
    QString d;
    for (const QChar c : v.toString())
        if (c.isDigit())
            d += c;
    return d;
}

QString nfpAparado(const QVariant &v) { return fixos::linhaUnica(v.toString()).trimmed(); }
QString limpo(const QVariant &v) { return LimpaTextoXML(nfpAparado(v)); }

// A null counts as zero. A value that Decimal cannot take directly goes through double, and either
// way the result is rounded to `escala` places.
Decimal nfpDecimal(const QVariant &v, int escala)
{
    if (v.isNull())
        return Decimal::fromUnits(0, escala);
    return Decimal::fromVariant(v).value_or(Decimal::fromDouble(v.toDouble(), escala)).rounded(escala);
}

QString dinheiro(const QVariant &v) { return nfpDecimal(v, 2).toBrazilian(false); }
QString dinheiroMilhar(const QVariant &v) { return nfpDecimal(v, 2).toBrazilian(true); }
QString quantidade(const QVariant &v) { return nfpDecimal(v, 4).toBrazilian(false); }
QString peso(const QVariant &v) { return nfpDecimal(v, 3).toBrazilian(false); }

/// One record's fields; a text that holds the separator is named, so the note is left out.
class Linha
{
public:
    explicit Linha(const char *tipo) { m_campos << QString::fromLatin1(tipo); }
    Linha &operator<<(const QString &campo)
    {
        m_campos << campo;
        return *this;
    }
    Linha &texto(const QString &nome, const QString &valor)
    {
        // Only the first offending field is remembered. The value is appended even so, which keeps
        // the following fields in their positions.
        if (valor.contains(u'|') && m_erro.isEmpty())
            m_erro = QStringLiteral("%1 contém \"|\" (%2)").arg(nome, valor);
        m_campos << valor;
        return *this;
    }
    const QString &erro() const { return m_erro; }
    /// Every field followed by "|", or joined by "|" when the last has none.
    QString monta(bool barraNoFim = true) const
    {
        // The fields "20" and "I" give "20|I|", or "20|I" without the final bar.
        const QString t = m_campos.join(u'|');
        return barraNoFim ? t + u'|' : t;
    }

private:
    QStringList m_campos;
    QString m_erro;
};

// Cuts before trimming, so a blank left at the cut is dropped too and the result may be shorter
// than `n`.
QString primeiros(const QString &t, int n) { return t.left(n).trimmed(); }

} // namespace

// The period 01/03 to 31/03 gives "NF01033103.TXT"; the year is not part of the name.
QString NotaFiscalPaulista::nomeArquivo(const QDate &inicio, const QDate &fim)
{
    return QStringLiteral("NF%1%2.TXT").arg(inicio.toString(QStringLiteral("ddMM")), fim.toString(QStringLiteral("ddMM")));
}

// Adds up the notes of both families under the same conditions that gera reads with. Notes that
// gera later leaves out are counted too, which matches the running number given to aCadaNota.
int NotaFiscalPaulista::conta(const Pedido &p)
{
    int n = 0;
    for (const Origem &o : kOrigens) {
        n += Database::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(o.tabela) + QLatin1String(o.condicao),
                              {{QStringLiteral("EMP"), p.codEmp}, {QStringLiteral("INI"), p.inicio},
                               {QStringLiteral("FIM"), p.fim}})
                 .toInt();
    }
    return n;
}

// `r.ok` stays false until the last step, so an early return or an exception never passes for a
// finished file. The notes left out are listed in `r.deixadas` and do not make the whole run fail.
QByteArray NotaFiscalPaulista::gera(const Pedido &p, Resultado &r, const PassoDaNota &aCadaNota)
{
    r = Resultado{};
    int feitas = 0;
    QStringList linhas;
    {
        QSqlQuery e = Database::exec(QStringLiteral("SELECT CGCEMP FROM GerEmp WHERE CODEMP = :EMP"),
                                     {{QStringLiteral("EMP"), p.codEmp}});
        if (!e.next()) {
            r.erro = QStringLiteral("Empresa %1 não encontrada.").arg(p.codEmp);
            return {};
        }
        // Written as member calls because a plain chain of << would bind to `linhas` and append
        // each field as a line of its own. This record has no final bar.
        linhas << Linha("10").operator<<(QStringLiteral("1,00"))
                      .operator<<(nfpDigitos(e.value(0)))
                      .operator<<(p.inicio.toString(QStringLiteral("dd/MM/yyyy")))
                      .operator<<(p.fim.toString(QStringLiteral("dd/MM/yyyy")))
                      .monta(false);
    }
    // Each family's notes with their billing pattern's description; the items of all of them in
    // one statement, in note and item order.
    for (const Origem &o : kOrigens) {
    const QVariantMap parametros{{QStringLiteral("EMP"), p.codEmp}, {QStringLiteral("INI"), p.inicio},
                                 {QStringLiteral("FIM"), p.fim}};
    QSqlQuery n = Database::exec(QLatin1String(o.cabecalho) + QLatin1String(o.condicao) + QLatin1String(o.ordem),
                                 parametros);
    QSqlQuery it = Database::exec(QLatin1String(o.itens) + QLatin1String(o.condicao) + QLatin1String(o.ordem)
                                      + QStringLiteral(", i.SEQPE2"),
                                  parametros);
    // The item cursor always stands one row ahead: on the first item not yet written, or past the
    // end when `temItem` is false.
    bool temItem = it.next();
    // Compares the five key columns; for a store-front note the last four are zero on both sides,
    // so its id decides.
    const auto mesmaNota = [&]() {
        for (int k = 0; k < 5; ++k)
            if (it.value(k) != n.value(k))
                return false;
        return true;
    };
    while (n.next()) {
        const QString numero = n.value(5).toString();
        QStringList daNota;
        QString erro;
        // Collects the note's lines apart from the file and keeps the first refusal found among
        // its records.
        const auto guarda = [&](const Linha &l) {
            if (erro.isEmpty() && !l.erro().isEmpty())
                erro = l.erro();
            daNota << l.monta();
        };
        const QString natureza = primeiros(limpo(n.value(55)), 60);

        // Record 20: the header and the client.
        const QString dataHora = n.value(6).toDate().toString(QStringLiteral("dd/MM/yyyy")) + u' ' + nfpAparado(n.value(7));
        const QString rua = nfpAparado(n.value(12)).isEmpty() ? QStringLiteral("NAO INFORMADO") : limpo(n.value(12));
        const QString tipo = limpo(n.value(11));
        // The limit applies to type and street together. Type "RUA" with a blank street gives "RUA
        // NAO INFORMADO".
        const QString endereco = primeiros(tipo.isEmpty() ? rua : tipo + u' ' + rua, 60);
        const auto ouNaoInformado = [](const QString &t) { return t.isEmpty() ? QStringLiteral("NAO INFORMADO") : t; };
        const QString numeroCasa = primeiros(limpo(n.value(13)), 60);
        const QString uf = limpo(n.value(17));
        Linha r20("20");
        r20 << QStringLiteral("I") << QString();
        r20.texto(QStringLiteral("natureza da operação"), natureza);
        r20 << QStringLiteral("01") << numero << dataHora << dataHora << QStringLiteral("1") << nfpDigitos(n.value(8))
            << QString() << QString() << nfpDigitos(n.value(9));
        r20.texto(QStringLiteral("nome do cliente"), primeiros(limpo(n.value(10)), 60))
            .texto(QStringLiteral("endereço do cliente"), endereco)
            .texto(QStringLiteral("número do endereço"), numeroCasa.isEmpty() ? QStringLiteral("S/N") : numeroCasa)
            .texto(QStringLiteral("complemento"), primeiros(limpo(n.value(14)), 60))
            .texto(QStringLiteral("bairro"), ouNaoInformado(primeiros(limpo(n.value(15)), 60)))
            .texto(QStringLiteral("cidade"), ouNaoInformado(primeiros(limpo(n.value(16)), 60)))
            .texto(QStringLiteral("UF"), uf.isEmpty() ? p.ufEmpresa : uf);
        // Empty fields still take their place, since a field is known only by its position in the
        // record.
        r20 << QString() << QString() << QString() << QString();
        guarda(r20);

        // Records 30: its items.
        int itens = 0;
        // This runs even when the note is already refused: its items must be consumed, or the
        // cursor would stay on them and no later note of the family would match its own. A note
        // without items does not enter the loop, and the cursor waits for the next note.
        while (temItem && mesmaNota()) {
            const QString ncm = nfpDigitos(it.value(9)).left(8);
            const QString unidade = nfpAparado(it.value(10));
            const QString st1 = nfpAparado(it.value(14));
            const QString st2 = nfpAparado(it.value(15));
            Linha r30("30");
            // The three parts of the code are joined without a separator: "01", "02" and "0003"
            // give "01020003".
            r30.texto(QStringLiteral("código do produto"), nfpAparado(it.value(5)) + nfpAparado(it.value(6)) + nfpAparado(it.value(7)))
                .texto(QStringLiteral("descrição do produto"), nfpAparado(it.value(8)));
            // Filled with zeros on the right up to 8 digits: "8471" becomes "84710000", and an
            // empty code eight zeros.
            r30 << ncm.leftJustified(8, u'0');
            r30.texto(QStringLiteral("unidade"), unidade.isEmpty() ? QStringLiteral("PC") : unidade);
            // The two situation codes form one field, each with its own default: "1" and "10" give
            // "110", both blank give "000".
            r30 << quantidade(it.value(11)) << quantidade(it.value(12)) << dinheiro(it.value(13))
                << (st1.isEmpty() ? QStringLiteral("0") : st1) + (st2.isEmpty() ? QStringLiteral("00") : st2)
                << dinheiroMilhar(it.value(16)) << dinheiroMilhar(it.value(17)) << dinheiroMilhar(it.value(18));
            guarda(r30);
            ++itens;
            temItem = it.next();
        }

        // Record 40: the totals (the ISS of the services has no table of its own here: 0).
        Linha r40("40");
        // Twelve totals, from BASICM (18) to TOTSER (29), in the order of the select.
        for (int k = 18; k <= 29; ++k)
            r40 << dinheiro(n.value(k));
        // The null variant comes out as zero; TOTISS (30) follows it.
        r40 << dinheiro(QVariant()) << dinheiro(n.value(30));
        guarda(r40);

        // Record 50: the transport.
        QString enderecoTra = limpo(n.value(35)).isEmpty() ? limpo(n.value(36)) : limpo(n.value(35)) + u' ' + limpo(n.value(36));
        if (!limpo(n.value(37)).isEmpty())
            enderecoTra += QStringLiteral(", ") + limpo(n.value(37));
        Linha r50("50");
        // Only "1" is written as "0"; any other value, blank included, becomes "1".
        r50 << (nfpAparado(n.value(31)) == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1"))
            << nfpDigitos(n.value(32));
        r50.texto(QStringLiteral("transportadora"), nfpAparado(n.value(33)));
        r50 << nfpDigitos(n.value(34));
        r50.texto(QStringLiteral("endereço da transportadora"), enderecoTra)
            .texto(QStringLiteral("cidade da transportadora"), nfpAparado(n.value(38)))
            .texto(QStringLiteral("UF da transportadora"), nfpAparado(n.value(39)))
            .texto(QStringLiteral("placa"), nfpAparado(n.value(40)))
            .texto(QStringLiteral("UF da placa"), nfpAparado(n.value(41)));
        // A null or a text that is not a number is written as 0.
        r50 << QString::number(n.value(42).toLongLong());
        r50.texto(QStringLiteral("espécie"), nfpAparado(n.value(43))).texto(QStringLiteral("marca"), nfpAparado(n.value(44)));
        r50 << QString() << peso(n.value(45)) << peso(n.value(46));
        guarda(r50);

        // Record 60: the remark lines that are not blank, joined by one blank.
        QStringList obs;
        // The first remark line (47) skips LimpaTextoXML; the other seven go through it.
        for (int k = 47; k <= 54; ++k)
            if (!nfpAparado(n.value(k)).isEmpty())
                obs << (k == 47 ? fixos::linhaUnica(n.value(k).toString()) : limpo(n.value(k)));
        Linha r60("60");
        r60 << QString();
        // The cut to 256 comes before the separator test, so a "|" beyond that point does not
        // refuse the note.
        r60.texto(QStringLiteral("observações"), obs.join(u' ').trimmed().left(256));
        r60 << QString();
        guarda(r60);

        // The description is empty also when the note's billing pattern does not exist, as the
        // subselect then gives null. This reason replaces one found earlier.
        if (natureza.isEmpty())
            erro = QStringLiteral("o padrão de faturamento não tem descrição");
        // Lines and counts go in together or not at all, so record 90 agrees with the records in
        // the file.
        if (!erro.isEmpty()) {
            r.deixadas << QStringLiteral("Nota %1: %2").arg(numero, erro);
        } else {
            linhas << daNota;
            ++r.registros20;
            r.registros30 += itens;
            ++r.registros40;
            ++r.registros50;
            ++r.registros60;
        }
        // Called for refused notes as well, so the progress reaches the total.
        if (aCadaNota)
            aCadaNota(++feitas);
    }
    // next() returns false both at the end and when a fetch fails. Without these two checks a read
    // broken halfway would pass for a complete file with notes or items missing.
    if (n.lastError().isValid())
        throw DbError(n.lastError(), n.lastQuery());
    if (it.lastError().isValid())
        throw DbError(it.lastError(), it.lastQuery());
    }
    // Pads to five digits: 7 gives "00007". A larger number is not cut.
    const auto cinco = [](int v) { return QStringLiteral("%1").arg(v, 5, 10, QLatin1Char('0')); };
    linhas << QStringList{QStringLiteral("90"), cinco(r.registros20), cinco(r.registros30), cinco(r.registros40),
                          cinco(r.registros50), cinco(r.registros60)}
                  .join(u'|');
    // Reached also when the period has no notes; the file then holds only records 10 and 90, with
    // zero counts.
    r.ok = true;
    // The UTF-8 byte order mark, ahead of the first record.
    QByteArray saida("\xEF\xBB\xBF");
    saida += linhas.join(QStringLiteral("\r\n")).toUtf8();
    saida += "\r\n";
    return saida;
}

// The file is touched only after gera has composed everything with `r.ok` true, so a database
// error or an unknown company leaves an earlier file at `caminho` as it was.
NotaFiscalPaulista::Resultado NotaFiscalPaulista::grava(const Pedido &p, const QString &caminho, const PassoDaNota &aCadaNota)
{
    return ArquivoNaPasta::gravaComposto<Resultado>(caminho, [&](Resultado &r) { return gera(p, r, aCadaNota); });
}
