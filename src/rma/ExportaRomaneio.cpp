/*
 * Turns an invoiced packing list into a fixed-width text file. Le reads the rows into Dados, Gera
 * turns them into bytes through a Montagem for each line, and Grava puts the bytes on disk. None
 * of these calls the next, and Gera does not ask PodeExportar, so the caller keeps the order and
 * checks the refusals before writing. The two record descriptions near the top set the place of
 * every value: a field number in Gera means nothing without them.
 */
#include "rma/ExportaRomaneio.h"

#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include "platform/db/Database.h"

namespace exportaromaneio {

using fixos::CampoFixo;
using fixos::Codificacao;
using fixos::ValorFixo;

namespace {

// The number is more than a label: Montagem stores the value of field n at index n - 1, so the
// fields of a record must be numbered from 1 without gaps.
CampoFixo campo(int n, int w, Codificacao c, const QString &fonte)
{
    CampoFixo f;
    f.numero = n;
    f.largura = w;
    f.codificacao = c;
    f.fonte = fonte;
    return f;
}

// The width comes from the text itself, so the two cannot disagree: "NF   " makes a field of 5.
// Changing the length of a literal therefore moves every field after it.
CampoFixo literal(int n, const QString &texto, const QString &fonte)
{
    CampoFixo f = campo(n, int(texto.size()), Codificacao::Literal, fonte);
    f.literal = texto;
    return f;
}

QString blancos(int n) { return QString(n, u' '); }
QString zeros(int n) { return QString(n, u'0'); }

// text(n): trimmed, cut, blank-padded (no accent folding: Simples). left(n): trimmed and
// blank-padded, never cut: a longer value is refused (Digitos-like check done by TextoInteiro
// without cleaning, see esquerda()). amount(n): ten-thousandths, zero-padded (Zeros).
CampoFixo texto(int n, int w, const QString &fonte) { return campo(n, w, Codificacao::Simples, fonte); }
CampoFixo esquerda(int n, int w, const QString &fonte) { return campo(n, w, Codificacao::TextoInteiro, fonte); }
// Amounts share one width of 20 places; Montagem::quantia supplies the digits and the padding is
// left to the encoding.
CampoFixo quantia(int n, const QString &fonte) { return campo(n, 20, Codificacao::Zeros, fonte); }

const QString kCodCab = QStringLiteral("010024");
const QString kCodItem = QStringLiteral("020024");

// The widths must add up to 662. Field 1 alone takes 6 + 11 + 4 + 11 = 32 places, so the CNPJ
// starts at place 33; the first amount, field 18, starts at 273. A width changed here shifts the
// rest of the line unless another field gives the places back.
fixos::RegistroFixo registroCabecalho()
{
    return {kCodCab,
            {literal(1, kCodCab + blancos(11) + QStringLiteral("0024") + blancos(11), QStringLiteral("identificação")),
             campo(2, 15, Codificacao::Digitos, QStringLiteral("CNPJ da empresa (CgcEmp)")),
             texto(3, 40, QStringLiteral("nome da empresa (NomEmp)")),
             texto(4, 40, QStringLiteral("endereço da empresa")),
             texto(5, 25, QStringLiteral("bairro da empresa (BaiEmp)")),
             texto(6, 25, QStringLiteral("cidade da empresa (CidEmp)")),
             texto(7, 2, QStringLiteral("UF da empresa (SigUfe)")),
             texto(8, 9, QStringLiteral("CEP da empresa (CepEmp)")),
             esquerda(9, 15, QStringLiteral("inscrição estadual da empresa (InsEmp)")),
             literal(10, QStringLiteral("NF   "), QStringLiteral("espécie")),
             literal(11, QStringLiteral("2    "), QStringLiteral("série")),
             esquerda(12, 10, QStringLiteral("número da nota (NroNfs)")),
             literal(13, QStringLiteral("0024") + blancos(11), QStringLiteral("identificação")),
             literal(14, QStringLiteral("0000000001"), QStringLiteral("identificação")),
             campo(15, 6, Codificacao::Digitos, QStringLiteral("CFOP (CodCf1)")),
             literal(16, blancos(10), QStringLiteral("brancos")),
             [] {
                 // campo() has no parameter for soDigitos, so the field is built in place by a
                 // lambda that is called at once; this keeps it in its position in the list.
                 CampoFixo f = campo(17, 8, Codificacao::ComoEsta, QStringLiteral("data de emissão (DteFat)"));
                 f.soDigitos = true;
                 return f;
             }(),
             quantia(18, QStringLiteral("total da operação (TotGe1)")),
             quantia(19, QStringLiteral("total dos produtos (TotIt1)")),
             quantia(20, QStringLiteral("valor do ICMS (TotIc1)")),
             quantia(21, QStringLiteral("valor do ICMS ST (TotSu1)")),
             quantia(22, QStringLiteral("valor do IPI (TotIp1)")),
             literal(23, zeros(20), QStringLiteral("zeros")),
             quantia(24, QStringLiteral("base do ICMS (BasIc1)")),
             quantia(25, QStringLiteral("base do ICMS ST (BasSu1)")),
             quantia(26, QStringLiteral("base do IPI (BasIp1)")),
             literal(27, zeros(60), QStringLiteral("zeros")),
             literal(28, blancos(15), QStringLiteral("brancos")),
             literal(29, blancos(75), QStringLiteral("brancos")),
             literal(30, blancos(60), QStringLiteral("brancos"))}};
}

// The widths must add up to 410. The opening literal takes 6 + 11 + 10 = 27 places, and the four
// amounts from field 9 to 12 take 80.
fixos::RegistroFixo registroItem()
{
    return {kCodItem,
            {literal(1, kCodItem + blancos(11) + QStringLiteral("NF   2    "), QStringLiteral("identificação")),
             esquerda(2, 10, QStringLiteral("número da nota (NroNfs)")),
             literal(3, QStringLiteral("0024") + blancos(11), QStringLiteral("identificação")),
             texto(4, 25, QStringLiteral("código do item")),
             texto(5, 80, QStringLiteral("descrição (DesNf2)")),
             quantia(6, QStringLiteral("quantidade enviada (QtpNf2)")),
             texto(7, 5, QStringLiteral("unidade (CodUnd)")),
             literal(8, zeros(20), QStringLiteral("zeros")),
             quantia(9, QStringLiteral("alíquota de ICMS (IcmNf2)")),
             quantia(10, QStringLiteral("alíquota de IPI (IpiNf2)")),
             quantia(11, QStringLiteral("valor unitário (VluNf2)")),
             quantia(12, QStringLiteral("total do item (TotIte)")),
             literal(13, zeros(20), QStringLiteral("zeros")),
             literal(14, blancos(10), QStringLiteral("brancos")),
             literal(15, blancos(15), QStringLiteral("brancos")),
             literal(16, blancos(5), QStringLiteral("brancos")),
             campo(17, 3, Codificacao::Numero, QStringLiteral("número do item (NroNf2)")),
             literal(18, blancos(75), QStringLiteral("brancos"))}};
}

/// An amount in ten-thousandths, its digits alone (the file has no place for a sign: a
/// negative amount is refused, never written as its absolute value).
struct Montagem
{
    // Refers to a record inside the static layout, which outlives each Montagem made in Gera.
    const fixos::RegistroFixo &registro;
    // Index n - 1 holds field n; the literals' places are left at the default value.
    QVector<ValorFixo> valores;
    // Collects the reasons for one line; Gera copies them to the result with a prefix naming the
    // header or the item.
    QStringList erros;

    // Grows the list as far as the field needs and never shrinks it, so values may be set in any
    // order. Setting field 12 right after field 9 leaves default values for 10 and 11.
    void valor(int numero, const ValorFixo &v)
    {
        valores.resize(qMax(int(valores.size()), numero));
        valores[numero - 1] = v;
    }
    // An amount of 12.5 is handed over as "125000", its count of ten-thousandths, and the field's
    // encoding fills the rest with zeros. The sign is tested on the amount as given, before
    // rounding.
    void quantia(int numero, const Decimal &d)
    {
        if (d.isNegative()) {
            const CampoFixo &f = *registro.campo(numero);
            erros.append(QStringLiteral("%1 (%2 campo %3): o valor %4 é negativo e o campo não tem sinal")
                             .arg(f.fonte, registro.codigo)
                             .arg(numero)
                             .arg(d.rounded(4).toBrazilian(false)));
            // The field keeps an empty value so that escreve can still go through the whole
            // record; the line itself is already lost.
            valor(numero, QString());
            return;
        }
        valor(numero, QString::number(d.rounded(4).units()));
    }
    /// The line, or the reasons it was refused.
    bool escreve(fixos::EscritorFixo &escritor)
    {
        // The last fields of both records are literals that nobody sets. The item's highest set
        // field is 17 of 18, so without this the read of index 17 below would be out of range.
        valores.resize(registro.campos.size());
        // With no earlier error the writer checks the fields and appends the line itself, adding
        // its reasons to erros when it refuses.
        if (erros.isEmpty())
            return escritor.registro(registro, valores, erros);
        // A negative amount already keeps the line out: the other fields are still checked, so
        // the person learns every fault of the row at once.
        QString erro;
        for (const CampoFixo &f : registro.campos) {
            // The formatted text serves only to find faults and is then dropped: on this path
            // nothing reaches escritor.
            const QString t = fixos::formataCampo(Layout(), f, valores.at(f.numero - 1), &erro);
            // The isEmpty test keeps the first reason found, so a later character does not replace
            // it.
            for (QChar ch : t)
                if (erro.isEmpty() && !Layout().cabe(ch))
                    erro = QStringLiteral("o caractere \"%1\" não existe no código Windows-1252").arg(ch);
            if (!erro.isEmpty())
                erros.append(QStringLiteral("%1 (%2 campo %3): %4").arg(f.fonte, registro.codigo).arg(f.numero).arg(erro));
        }
        return false;
    }
};

// Parts "01", "02" and "0003" give "01.02.0003". The dots stay even when a part is blank, so a
// missing subgroup gives "01..0003".
QString codigoItem(const Item &i) { return i.codGru.trimmed() + u'.' + i.codSub.trimmed() + u'.' + i.codPro.trimmed(); }

// A list without a note number gives an empty text, not "0". Header and items both use this, so
// their number fields cannot differ.
QString numeroNota(const Cabecalho &c) { return c.nroNfs ? QString::number(*c.nroNfs) : QString(); }

} // namespace

// Built on the first call and kept for the life of the program, which is why Gera and Montagem can
// hold references to its records.
const fixos::LayoutFixo &Layout()
{
    static const fixos::LayoutFixo layout({registroCabecalho(), registroItem()}, fixos::CodigoPagina::Windows1252);
    return layout;
}

// The number is tested for presence before it is dereferenced, so the order of the conditions
// matters.
bool PodeExportar(const Cabecalho &c)
{
    return c.sitNfs.trimmed() == QLatin1String("Faturado") && c.nroNfs && *c.nroNfs > 0;
}

// Type "Rua", street "Exemplo", number "12" and complement "Sala 3" give "Rua Exemplo, 12 Sala 3".
// Each blank part drops its separator too. The last trim is for a type without a street, which
// would otherwise end in a blank. Field 4 of the header then cuts the text at 40 characters.
QString EnderecoEmpresa(const Empresa &e)
{
    QString t = e.tipoRua.trimmed().isEmpty() ? e.endereco.trimmed() : e.tipoRua.trimmed() + u' ' + e.endereco.trimmed();
    if (!e.numero.trimmed().isEmpty())
        t += QStringLiteral(", ") + e.numero.trimmed();
    if (!e.complemento.trimmed().isEmpty())
        t += u' ' + e.complemento.trimmed();
    return t.trimmed();
}

// Writes the header first, then the items in the order given. A refused header returns before
// conteudo is filled. A refused item only skips its own line, so if all are refused the file still
// holds the header and gerado() is still true.
Resultado Gera(const Empresa &empresa, const Cabecalho &cab, const QVector<Item> &itens)
{
    const fixos::LayoutFixo &layout = Layout();
    fixos::EscritorFixo escritor(layout);
    Resultado r;

    // Dereferenced without a test because the layout is built from the same constant; a code used
    // here must also be registered in Layout().
    const fixos::RegistroFixo &rc = *layout.registro(kCodCab);
    Montagem c{rc, {}, {}};
    // The numbers are those of registroCabecalho(). The ones not set here (1, 10, 11, 13, 14, 16,
    // 23 and 27 to 30) are literals that carry their own text.
    c.valor(2, empresa.cnpj);
    c.valor(3, empresa.nome);
    c.valor(4, EnderecoEmpresa(empresa));
    c.valor(5, empresa.bairro);
    c.valor(6, empresa.cidade);
    c.valor(7, empresa.uf);
    c.valor(8, empresa.cep.trimmed().left(8)); // the postcode takes 8 of the field's 9 places
    c.valor(9, empresa.inscricao);
    c.valor(12, numeroNota(cab));
    c.valor(15, cab.cfop);
    // Day first, unlike the file name, which puts the month first. An invalid date is passed on as
    // an empty text.
    c.valor(17, cab.emissao.isValid() ? cab.emissao.toString(QStringLiteral("ddMMyyyy")) : QString());
    c.quantia(18, cab.totalOperacao);
    c.quantia(19, cab.totalItens);
    c.quantia(20, cab.icms);
    c.quantia(21, cab.icmsSubstituicao);
    c.quantia(22, cab.ipi);
    c.quantia(24, cab.baseIcms);
    c.quantia(25, cab.baseSubstituicao);
    c.quantia(26, cab.baseIpi);
    if (!c.escreve(escritor)) {
        for (const QString &e : std::as_const(c.erros))
            r.recusas.append(QStringLiteral("Cabeçalho: ") + e);
        return r;
    }

    const fixos::RegistroFixo &ri = *layout.registro(kCodItem);
    for (const Item &item : itens) {
        // A new Montagem for each item, so the values and errors of one line cannot leak into the
        // next.
        Montagem m{ri, {}, {}};
        m.valor(2, numeroNota(cab));
        m.valor(4, codigoItem(item));
        m.valor(5, item.descricao);
        m.quantia(6, item.quantidade);
        m.valor(7, item.unidade);
        m.quantia(9, item.aliquotaIcms);
        m.quantia(10, item.aliquotaIpi);
        m.quantia(11, item.valorUnitario);
        m.quantia(12, item.total);
        // The field has 3 places, enough for item numbers up to 999.
        m.valor(17, qint64(item.nroNf2));
        if (!m.escreve(escritor))
            for (const QString &e : std::as_const(m.erros))
                r.itensDeixados.append(QStringLiteral("Item %1: ").arg(item.nroNf2) + e);
    }
    r.conteudo = escritor.conteudo();
    return r;
}

// The seventh of March gives "XOLT0307.TXT".
QString NomeArquivo(const QDate &hoje)
{
    return QStringLiteral("XOLT") + hoje.toString(QStringLiteral("MMdd")) + QStringLiteral(".TXT");
}

// Both queries share one key map, so their placeholders must keep the same names. The header query
// decides whether there is a result; a list without items still returns its data, with itens
// empty.
std::optional<Dados> Le(int codEmp, const QDate &dteNfs, int seqNfs)
{
    const QVariantMap chave{{QStringLiteral("CodEmp"), codEmp},
                            {QStringLiteral("DteNfs"), dteNfs},
                            {QStringLiteral("SeqNfs"), seqNfs}};
    // A value that gives no Decimal becomes the default one, so such a column does not stop the
    // reading.
    auto dec = [](const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal()); };
    auto txt = [](const QVariant &v) { return Database::cleaned(v).toString(); };

    // The company's address complement is a column the database may not keep.
    const bool temRef = Database::tableColumns(QStringLiteral("GerEmp")).contains(QStringLiteral("REFEMP"));
    // When the complement column is missing, a literal takes its place in the select, so the
    // positions 0 to 22 read below stay the same. A column added in the middle would shift every
    // later index. The left join keeps the packing list even when its company has no row; the
    // company's columns are then null.
    QSqlQuery h = Database::exec(QStringLiteral(
        "Select CmpNfs.SitNfs, CmpNfs.NroNfs, CmpNfs.CodCf1, CmpNfs.DteFat, CmpNfs.TotGe1, CmpNfs.TotIt1,"
        " CmpNfs.TotIc1, CmpNfs.TotSu1, CmpNfs.TotIp1, CmpNfs.BasIc1, CmpNfs.BasSu1, CmpNfs.BasIp1,"
        " GerEmp.NomEmp, GerEmp.CgcEmp, GerEmp.InsEmp, GerEmp.CepEmp, GerEmp.TenEmp, GerEmp.EndEmp,"
        " GerEmp.NumEmp, %1, GerEmp.BaiEmp, GerEmp.CidEmp, GerEmp.SigUfe"
        " From CmpNfs Left Join GerEmp On GerEmp.CodEmp = CmpNfs.CodEmp"
        " Where CmpNfs.CodEmp = :CodEmp and CmpNfs.DteNfs = :DteNfs and CmpNfs.SeqNfs = :SeqNfs")
        .arg(temRef ? QStringLiteral("GerEmp.RefEmp") : QStringLiteral("''")), chave);
    if (!h.next())
        return std::nullopt;
    Dados d;
    Cabecalho &c = d.cabecalho;
    c.codEmp = codEmp;
    c.dteNfs = dteNfs;
    c.seqNfs = seqNfs;
    c.sitNfs = txt(h.value(0));
    // Kept apart from zero: toLongLong() would turn a null into 0, and numeroNota would print it
    // as a number.
    if (!h.value(1).isNull())
        c.nroNfs = h.value(1).toLongLong();
    c.cfop = txt(h.value(2));
    c.emissao = h.value(3).toDate();
    c.totalOperacao = dec(h.value(4));
    c.totalItens = dec(h.value(5));
    c.icms = dec(h.value(6));
    c.icmsSubstituicao = dec(h.value(7));
    c.ipi = dec(h.value(8));
    c.baseIcms = dec(h.value(9));
    c.baseSubstituicao = dec(h.value(10));
    c.baseIpi = dec(h.value(11));
    Empresa &e = d.empresa;
    e.nome = txt(h.value(12));
    e.cnpj = txt(h.value(13));
    e.inscricao = txt(h.value(14));
    e.cep = txt(h.value(15));
    e.tipoRua = txt(h.value(16));
    e.endereco = txt(h.value(17));
    e.numero = txt(h.value(18));
    e.complemento = txt(h.value(19));
    e.bairro = txt(h.value(20));
    e.cidade = txt(h.value(21));
    e.uf = txt(h.value(22));

    // The order by NroNf2 is also the order of the lines in the file, as Gera does not sort.
    QSqlQuery q = Database::exec(QStringLiteral(
        "Select CmpNf2.NroNf2, CmpNf2.CodGru, CmpNf2.CodSub, CmpNf2.CodPro, CmpNf2.DesNf2, CmpNf2.QtpNf2,"
        " CmpNf2.CodUnd, CmpNf2.IcmNf2, CmpNf2.IpiNf2, CmpNf2.VluNf2, CmpNf2.TotIte"
        " From CmpNf2 Where CmpNf2.CodEmp = :CodEmp and CmpNf2.DteNfs = :DteNfs and CmpNf2.SeqNfs = :SeqNfs"
        " Order by CmpNf2.NroNf2"), chave);
    while (q.next()) {
        Item i;
        i.nroNf2 = q.value(0).toInt();
        i.codGru = txt(q.value(1));
        i.codSub = txt(q.value(2));
        i.codPro = txt(q.value(3));
        i.descricao = txt(q.value(4));
        i.quantidade = dec(q.value(5));
        i.unidade = txt(q.value(6));
        i.aliquotaIcms = dec(q.value(7));
        i.aliquotaIpi = dec(q.value(8));
        i.valorUnitario = dec(q.value(9));
        i.total = dec(q.value(10));
        d.itens.append(i);
    }
    return d;
}

// The conditions run in order: open, write, compare the byte count, commit. QSaveFile writes to a
// temporary file and replaces the target only at commit, so a return before it leaves the target
// as it was. erro must point to a string, since it is written without a test; on success it is
// left alone.
bool Grava(const QString &caminho, const QByteArray &conteudo, QString *erro)
{
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit()) {
        *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, f.errorString());
        return false;
    }
    return true;
}

// The text announces success in every case, so it suits only a run whose header was accepted and
// whose file Grava has written.
QString MensagemFinal(const QString &caminho, const Resultado &r)
{
    QString t = QStringLiteral("Arquivo ") + caminho + QStringLiteral(". Gerado com Sucesso.");
    if (!r.itensDeixados.isEmpty())
        t += QStringLiteral("\nItens não incluídos no arquivo:\n") + r.itensDeixados.join(u'\n');
    return t;
}

} // namespace exportaromaneio
