/*
 * Works out what the invoice editor needs while an item is typed: defaults, code checks, product
 * and stock data, permitted tax rates and the line total. The only state held is the variant,
 * which selects one row of a small table of differences; the rest comes from the arguments and
 * from fresh queries. The SQL here only reads, and novoItem just fills fields of a record its
 * caller holds. Codes are compared as passed, so padding by the formata functions has to come
 * before the lookups. The aliquotas...Permitidas methods build the rate lists that confereAliquota
 * tests, and the confere functions answer with empty text for acceptance or the message to show.
 */
#include "invoice/EntradaItemNota.h"

#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "services/Funcoes.h"

namespace {
// A value that does not convert becomes a default Decimal, so sums and comparisons need no null
// case. Where a missing value must be told apart from zero, as in confereAliquota,
// Decimal::fromVariant is called directly instead.
Decimal entradaDecimal(const QVariant &v)
{
    return Decimal::fromVariant(v).value_or(Decimal());
}

QString entradaTexto(const QSqlQuery &q, int coluna)
{
    return Database::cleaned(q.value(coluna)).toString().trimmed();
}

/// A code longer than its column cannot be on file (and would only make the engine complain).
bool entradaCabe(const QString &clp, const QString &gru, const QString &sub, const QString &pro)
{
    // These are upper limits only, so an empty code passes. That lets grupoExiste and
    // subGrupoExiste hand in {} for the parts they do not have. Callers test this before running
    // their query.
    return clp.size() <= 1 && gru.size() <= 3 && sub.size() <= 4 && pro.size() <= 5;
}

QVariantMap entradaChaveItem(const QString &codClp, const QString &codGru, const QString &codSub, const QString &codPro)
{
    // The map keys are the placeholder names without the colon. Callers add further entries such
    // as CodEmp to the same map, so a renamed key has to be renamed in each statement that binds
    // it.
    return {{QStringLiteral("CodClp"), codClp}, {QStringLiteral("CodGru"), codGru},
            {QStringLiteral("CodSub"), codSub}, {QStringLiteral("CodPro"), codPro}};
}
/// What the item entry does differently on each road.
struct DiferencasItem
{
    // Labels the row for the reader; the lookup goes by position and does not compare this field.
    VarianteNota variante;
    bool excluiItens;
    bool ofereceTabelas;
    // Makes descricaoItem append the product's reference to its name.
    bool referenciaNaDescricao;
    bool novoPelaSeta;      ///< Down on the last item starts a new one
    bool bloqueioAlteracao; ///< FatPar.N_ALT_FAT "*" forbids changing items
    bool gravaFiscais;      ///< the editor writes the item's CFOP and substitution columns
};

// Row order matters: entradaDiferencas takes index 0 for Papel and index 1 for anything else.
// Swapping the rows would swap the behaviour of the two variants, and a third variant would
// silently get the NFe row until the selection is extended.
const DiferencasItem kEntradaDiferencas[] = {
    {VarianteNota::Papel, true, false, false, true, false, true},
    {VarianteNota::NFe, false, true, true, false, true, false},
};

const DiferencasItem &entradaDiferencas(VarianteNota v)
{
    return v == VarianteNota::Papel ? kEntradaDiferencas[0] : kEntradaDiferencas[1];
}
} // namespace

bool EntradaItemNota::excluiItens() const { return entradaDiferencas(m_variante).excluiItens; }

bool EntradaItemNota::ofereceTabelas() const { return entradaDiferencas(m_variante).ofereceTabelas; }

bool EntradaItemNota::novoPelaSeta() const { return entradaDiferencas(m_variante).novoPelaSeta; }

bool EntradaItemNota::gravaFiscais() const { return entradaDiferencas(m_variante).gravaFiscais; }

bool EntradaItemNota::alteracaoPermitida() const
{
    // The paper variant answers here without touching the database.
    if (!entradaDiferencas(m_variante).bloqueioAlteracao)
        return true;
    // Read at each request: the parameter may change while the editor is open.
    return Database::scalar(QStringLiteral("Select N_ALT_FAT From FatPar Where 1 = 1")).toString().trimmed()
        != QLatin1String("*");
}

QString EntradaItemNota::descricaoItem(const Produto &p) const
{
    if (!entradaDiferencas(m_variante).referenciaNaDescricao)
        return p.dscPro;
    // The name is cut and padded to exactly 40 characters so that the reference starts at the same
    // column for each product. With the blank that makes 41, leaving 70 - 41 = 29 characters for
    // the reference; a longer one loses its end.
    return (p.dscPro.trimmed().left(40).leftJustified(40) + QLatin1Char(' ') + p.refPro).left(TamanhoDescricao);
}

std::array<Decimal, 5> EntradaItemNota::precosTabela(int codEmp, const QString &codClp, const QString &codGru,
                                                     const QString &codSub, const QString &codPro) const
{
    // Value-initialised, so an item without an EstIte row yields five default prices instead of an
    // error. Index 0 holds table 1, and index 4 holds table 5.
    std::array<Decimal, 5> precos{};
    QVariantMap p = entradaChaveItem(codClp, codGru, codSub, codPro);
    p.insert(QStringLiteral("CodEmp"), codEmp);
    QSqlQuery q = Database::exec(QStringLiteral("Select Vb1Ite, Vb2Ite, Vb3Ite, Vb4Ite, Vb5Ite From EstIte"
                                                " Where CodEmp = :CodEmp and CodClp = :CodClp and CodGru = :CodGru"
                                                " and CodSub = :CodSub and CodPro = :CodPro"),
                                 p);
    if (q.next())
        for (int i = 0; i < 5; ++i)
            precos[i] = entradaDecimal(q.value(i));
    return precos;
}

// Fills the record field by field and posts nothing; the caller must already have put fatPe2 in
// insert state and must post it. The header is read but not changed, so its counters do not
// advance here, and two calls against the same header row give the same numbers.
void EntradaItemNota::novoItem(Query &fatPe2, const Query &fatPed) const
{
    auto hdr = [&](const char *nome) { return fatPed.value(QString::fromLatin1(nome)); };
    auto poe = [&](const char *nome, const QVariant &v) { fatPe2.setValue(QString::fromLatin1(nome), v); };
    // These five columns tie the item to its invoice header. They are the same ones itemDuplicado
    // uses to find the items of a note.
    for (const char *c : {"CODEMP", "DTERES", "NUMRES", "SEQLIB", "SEQFAT"})
        poe(c, hdr(c));
    // Sequence and item number come from separate header counters and may drift apart: with SEQITE
    // 5 and QTIFAT 3 the new item gets SEQPE2 6 and NROPE2 4. A null counter converts to 0, so
    // numbering starts at 1.
    poe("SEQPE2", hdr("SEQITE").toInt() + 1);
    poe("NROPE2", hdr("QTIFAT").toInt() + 1);
    poe("CODEIT", hdr("CODEMP"));
    poe("CODCLP", classeItens());
    // Size and colour belong to the key itemDuplicado checks, so two items left at these defaults
    // with equal codes count as duplicates.
    poe("CODTAM", QStringLiteral("UN"));
    poe("CODCOR", QStringLiteral("UN"));
    poe("DESPE2", QStringLiteral(" "));
    poe("OBSPE2", QStringLiteral(" "));
    // The amounts are stored as Decimal values rather than left null, so later arithmetic on the
    // row starts from a number.
    for (const char *c : {"QTPPE2", "VLUPE2", "VLQPE2", "IPIPE2", "ICMPE2", "TOTPE2", "LIQPE2", "BASIPI", "TOTIPI",
                          "BASICM", "TOTICM", "TOTGE2", "TOTBRT", "TOTLIQ", "TOTPIS", "TOTCOF"})
        poe(c, QVariant::fromValue(Decimal()));
    poe("NRONFS", 0);
    poe("FLASEQ", QStringLiteral(" "));
    poe("FLGLIB", QStringLiteral(" "));
    poe("FLGREQ", QStringLiteral("Nao"));
    poe("FLGDUP", QStringLiteral("Nao"));
}

QString EntradaItemNota::formataGrupo(const QString &codGru) { return PreencheZeros(codGru, 3); }
QString EntradaItemNota::formataSubGrupo(const QString &codSub) { return PreencheZeros(codSub, 4); }
// Only the item code is trimmed here; group and subgroup go to PreencheZeros as typed.
QString EntradaItemNota::formataItem(const QString &codPro) { return FormataCodigo(codPro.trimmed()); }

bool EntradaItemNota::grupoExiste(const QString &codGru) const
{
    // A code too wide for its column is answered as not existing, without a query.
    if (!entradaCabe({}, codGru, {}, {}))
        return false;
    return Database::scalar(QStringLiteral("Select Count(*) as Reg From EstGru Where CodGru = :CodGru"),
                            {{QStringLiteral("CodGru"), codGru}})
               .toInt()
        > 0;
}

bool EntradaItemNota::subGrupoExiste(const QString &codGru, const QString &codSub) const
{
    if (!entradaCabe({}, codGru, codSub, {}))
        return false;
    // The subgroup is looked up together with its group, because the same subgroup code may occur
    // under several groups.
    return Database::scalar(QStringLiteral("Select Count(*) as Reg From EstSub Where CodGru = :CodGru and CodSub = :CodSub"),
                            {{QStringLiteral("CodGru"), codGru}, {QStringLiteral("CodSub"), codSub}})
               .toInt()
        > 0;
}

bool EntradaItemNota::itemDuplicado(const ChaveNota &c, const QString &codClp, const QString &codGru,
                                    const QString &codSub, const QString &codPro, const QString &codTam,
                                    const QString &codCor) const
{
    // Size and colour have their own limit of 10 characters, which entradaCabe does not cover. A
    // code that cannot be stored cannot be a duplicate either, hence false.
    if (!entradaCabe(codClp, codGru, codSub, codPro) || codTam.size() > 10 || codCor.size() > 10)
        return false;
    QVariantMap p = entradaChaveItem(codClp, codGru, codSub, codPro);
    p.insert(QStringLiteral("CodEmp"), c.codEmp);
    p.insert(QStringLiteral("DteRes"), c.dteRes);
    p.insert(QStringLiteral("NumRes"), c.numRes);
    p.insert(QStringLiteral("SeqLib"), c.seqLib);
    p.insert(QStringLiteral("SeqFat"), c.seqFat);
    p.insert(QStringLiteral("CodTam"), codTam);
    p.insert(QStringLiteral("CodCor"), codCor);
    // All eleven conditions must match, so the same product in another size or colour is not a
    // duplicate. The count does not leave out a row under edit: an item already posted matches
    // itself, which a caller must allow for when checking a change.
    return Database::scalar(QStringLiteral("Select Count(*) as Reg From FatPe2"
                                           " Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"
                                           " and SeqLib = :SeqLib and SeqFat = :SeqFat and CodClp = :CodClp"
                                           " and CodGru = :CodGru and CodSub = :CodSub and CodPro = :CodPro"
                                           " and CodTam = :CodTam and CodCor = :CodCor"),
                            p)
               .toInt()
        > 0;
}

std::optional<EntradaItemNota::Produto> EntradaItemNota::leProduto(const QString &codClp, const QString &codGru,
                                                                 const QString &codSub, const QString &codPro) const
{
    if (!entradaCabe(codClp, codGru, codSub, codPro))
        return std::nullopt;
    // The reads below go by column position, starting at 1 since CodPro at 0 is not needed. Adding
    // or moving a column here means renumbering them.
    QSqlQuery q = Database::exec(QStringLiteral("Select EstPro.CodPro, DscPro, SaiIcm, SaiIpi, CodUns, CodSt1, CodSt2, RefPro"
                                                " From EstPro Where CodClp = :CodClp and CodGru = :CodGru"
                                                " and CodSub = :CodSub and CodPro = :CodPro and FlbPro = ' '"),
                                 entradaChaveItem(codClp, codGru, codSub, codPro));
    if (!q.next())
        return std::nullopt;
    Produto p;
    p.dscPro = entradaTexto(q, 1);
    p.saiIcm = entradaDecimal(q.value(2));
    p.saiIpi = entradaDecimal(q.value(3));
    p.codUns = entradaTexto(q, 4);
    p.codSt1 = entradaTexto(q, 5);
    p.codSt2 = entradaTexto(q, 6);
    p.refPro = entradaTexto(q, 7);
    return p;
}

std::optional<EntradaItemNota::Estoque> EntradaItemNota::leEstoque(int codEmp, const QString &codClp,
                                                                 const QString &codGru, const QString &codSub,
                                                                 const QString &codPro) const
{
    if (!entradaCabe(codClp, codGru, codSub, codPro))
        return std::nullopt;
    QVariantMap p = entradaChaveItem(codClp, codGru, codSub, codPro);
    p.insert(QStringLiteral("CodEmp"), codEmp);
    QSqlQuery q = Database::exec(QStringLiteral("Select CodEmp, QtdQte, QtrQte, QtaQte, QtdRma From EstQte"
                                                " Where CodEmp = :CodEmp and CodClp = :CodClp and CodGru = :CodGru"
                                                " and CodSub = :CodSub and CodPro = :CodPro"),
                                 p);
    // The order of the test matters: the value may be read only after next() has found a row. A
    // row whose company number is zero or less is treated as no stock row.
    if (!q.next() || q.value(0).toInt() <= 0)
        return std::nullopt;
    Estoque e;
    e.codEmp = q.value(0).toInt();
    e.qtdQte = entradaDecimal(q.value(1));
    e.qtrQte = entradaDecimal(q.value(2));
    e.qtaQte = entradaDecimal(q.value(3));
    e.qtdRma = entradaDecimal(q.value(4));
    return e;
}

int EntradaItemNota::qtdAliquotasIcm(const QString &ufeFat, const QString &ufEmp) const
{
    // Both sides are trimmed, so "SP " and "SP" count as the same state. A sale within the state
    // returns 0 without a query, which sends aliquotasIcmPermitidas to the product's rate and the
    // EstIcm rules.
    if (ufeFat.trimmed() == ufEmp.trimmed())
        return 0;
    return Database::scalar(QStringLiteral("Select Count(*) as Reg from GerIcm Where GerIcm.SigUfe = :SigUfe"),
                            {{QStringLiteral("SigUfe"), ufeFat.trimmed()}})
        .toInt();
}

Decimal EntradaItemNota::aliquotaDoEstado(const QString &ufeFat) const
{
    // The statement has no order, so with several rates for a state the one returned is not
    // defined. Call it only when qtdAliquotasIcm gives 1.
    return entradaDecimal(Database::scalar(QStringLiteral("Select GerIcm.PerIcm From GerIcm Where GerIcm.SigUfe = :SigUfe"),
                                           {{QStringLiteral("SigUfe"), ufeFat.trimmed()}}));
}

QString EntradaItemNota::sqlAliquotas()
{
    // Selects the same rows that qtdAliquotasIcm counts. The caller binds SigUfe and should trim
    // it first, as the methods here do.
    return QStringLiteral("Select * From GerIcm Where GerIcm.SigUfe = :SigUfe");
}

QString EntradaItemNota::classeNoPedido(const ChaveNota &chave, const QString &codGru, const QString &codSub,
                                        const QString &codPro) const
{
    const QVariantMap p{{QStringLiteral("CodEmp"), chave.codEmp}, {QStringLiteral("DteRes"), chave.dteRes},
                        {QStringLiteral("NumRes"), chave.numRes}, {QStringLiteral("SeqLib"), chave.seqLib},
                        {QStringLiteral("SeqFat"), chave.seqFat}, {QStringLiteral("CodGru"), codGru},
                        {QStringLiteral("CodSub"), codSub}, {QStringLiteral("CodPro"), codPro}};
    // A code that is too wide ends here with an empty class, the same answer as for an item the
    // order does not hold.
    if (!entradaCabe({}, codGru, codSub, codPro))
        return {};
    // SeqFat restricts only the FatPe2 half; the PedLb2 half covers the whole release. Union
    // merges equal classes, and First 1 keeps one row. Without an order, which class wins is not
    // defined when the codes occur under two classes.
    return Database::scalar(
               QStringLiteral("Select First 1 CodClp From ("
                              " Select CodClp From PedLb2 Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"
                              " and SeqLib = :SeqLib and CodGru = :CodGru and CodSub = :CodSub and CodPro = :CodPro"
                              " Union Select CodClp From FatPe2 Where CodEmp = :CodEmp and DteRes = :DteRes"
                              " and NumRes = :NumRes and SeqLib = :SeqLib and SeqFat = :SeqFat and CodGru = :CodGru"
                              " and CodSub = :CodSub and CodPro = :CodPro)"),
               p)
        .toString()
        .trimmed();
}

namespace {
void entradaJunta(QList<Decimal> &lista, const Decimal &d)
{
    // Keeps the first occurrence and its position, so the lists stay in the order in which the
    // rates were added.
    if (!lista.contains(d))
        lista << d;
}

void entradaJunta(QList<Decimal> &lista, QSqlQuery &q)
{
    // Consumes the query to its end and reads column 0, so the rate must be the first column
    // selected.
    while (q.next())
        entradaJunta(lista, entradaDecimal(q.value(0)));
}
} // namespace

// The two sources exclude each other. If the destination state differs and GerIcm holds 7 and 12
// for it, the result is 0, 7, 12, and the product's own rate is not considered. If the states are
// equal or GerIcm has no row, the product's rate and the EstIcm rules are used.
QList<Decimal> EntradaItemNota::aliquotasIcmPermitidas(const QString &ufeFat, const QString &ufEmp, const QString &codClp,
                                                       const QString &codGru, const QString &codSub,
                                                       const QString &codPro) const
{
    // Starting with zero keeps the exempt rate allowed on both paths, even when the queries return
    // nothing. A zero found later is not added again.
    QList<Decimal> r{Decimal()};
    if (qtdAliquotasIcm(ufeFat, ufEmp) > 0) {
        QSqlQuery q = Database::exec(QStringLiteral("Select PerIcm From GerIcm Where SigUfe = :SigUfe Order by PerIcm"),
                                     {{QStringLiteral("SigUfe"), ufeFat.trimmed()}});
        entradaJunta(r, q);
        return r;
    }
    // A missing or inactive product simply contributes no rate; the rules below still apply.
    if (const auto p = leProduto(codClp, codGru, codSub, codPro))
        entradaJunta(r, p->saiIcm);
    // A rule without an issuing state holds for any state, and a null FlgAtivo counts as active.
    QSqlQuery q = Database::exec(QStringLiteral("Select PerIcm From EstIcm Where TipIcm = 'Saida'"
                                                " and (UfEmitente = :Uf or UfEmitente is null)"
                                                " and (FlgAtivo is null or FlgAtivo = 1) Order by PerIcm"),
                                 {{QStringLiteral("Uf"), ufEmp.trimmed()}});
    entradaJunta(r, q);
    return r;
}

QList<Decimal> EntradaItemNota::aliquotasIpiPermitidas(const QString &codClp, const QString &codGru,
                                                       const QString &codSub, const QString &codPro) const
{
    QList<Decimal> r{Decimal()};
    if (const auto p = leProduto(codClp, codGru, codSub, codPro))
        entradaJunta(r, p->saiIpi);
    // leProduto makes this check for itself and only reports no product, so it has to be repeated
    // here to guard the query below.
    if (!entradaCabe(codClp, codGru, codSub, codPro))
        return r;
    // Rates come through the product's classification, matching ClfSai to ClsIpi. There is no
    // Order by, so they follow the product's own rate in the order read.
    QSqlQuery q = Database::exec(QStringLiteral("Select i.PerIpi From EstIpi i Join EstPro p On p.ClfSai = i.ClsIpi"
                                                " Where p.CodClp = :CodClp and p.CodGru = :CodGru and p.CodSub = :CodSub"
                                                " and p.CodPro = :CodPro and i.TipIpi = 'Saida'"
                                                " and (i.FlgAtivo is null or i.FlgAtivo = 1)"),
                                 entradaChaveItem(codClp, codGru, codSub, codPro));
    entradaJunta(r, q);
    return r;
}

QString EntradaItemNota::confereAliquota(const QVariant &taxa, const QList<Decimal> &permitidas, const QString &imposto)
{
    // Converted without a fallback to zero: zero is among the permitted rates built above, so a
    // blank field turned into zero would be accepted as exempt.
    const std::optional<Decimal> d = Decimal::fromVariant(taxa);
    if (!d)
        return QStringLiteral("Campo de Preenchimento Obrigatorio não Informado.");
    if (d->isNegative())
        return QStringLiteral("Alíquota de %1 não Pode ser Negativa.").arg(imposto);
    for (const Decimal &p : permitidas)
        if (p == *d)
            return {};
    QStringList textos;
    for (const Decimal &p : permitidas)
        textos << formatNumber(p, QStringLiteral("##0.00"));
    // Both texts go in through a single arg call, which replaces the markers in one pass; a
    // percent sign inside the first text cannot be taken for the second marker.
    return QStringLiteral("Alíquota de %1 não Permitida pelas Regras Fiscais. Informe: %2.")
        .arg(imposto, textos.join(QStringLiteral("; ")));
}

Decimal EntradaItemNota::totalLinha(const Decimal &quantidade, const Decimal &precoLiquido)
{
    // The rounding to cents happens on the product, not on the factors: 3 times 0.335 is 1.005,
    // which becomes 1.01.
    return quantidade.multiplied(precoLiquido, 2);
}

QString EntradaItemNota::confereTotal(const Decimal &quantidade, const Decimal &precoLiquido)
{
    const Decimal total = totalLinha(quantidade, precoLiquido);
    // The second argument counts all digits: 11 before the comma plus 2 cents. Quantity and price
    // may each be within their limits and still fail together: 9,999,999 times 9,999,999 has 14
    // whole digits.
    if (!total.fits(2, DigitosTotal + 2))
        return QStringLiteral("Total do Item Excede o Limite Permitido.");
    // Catches amounts lost in rounding: 0.01 times 0.40 is 0.004 and becomes 0.00. A quantity or
    // price that is itself zero is not refused here.
    if (total.isZero() && !quantidade.isZero() && !precoLiquido.isZero())
        return QStringLiteral("Total do Item Zerado. Verifique a Quantidade e o Preço.");
    return {};
}

QString EntradaItemNota::confereDesconto(const Decimal &percentual)
{
    if (percentual.isNegative())
        return QStringLiteral("Desconto não Pode ser Negativo.");
    // Both ends are accepted, so 0 and exactly 100 percent pass.
    if (percentual > Decimal(100))
        return QStringLiteral("Desconto Superior a 100% do Valor da Nota.");
    return {};
}

QString EntradaItemNota::contador(int nroPe2, int qtiFat, bool novo)
{
    // A new item is not yet in qtiFat, so one is added: item 3 on a note of 2 shows "0003/0003",
    // in line with the NROPE2 that novoItem assigns. Numbers above 9999 are shown whole, because
    // the padding does not cut.
    const QLatin1Char zero('0');
    return QString::number(nroPe2).rightJustified(4, zero) + QLatin1Char('/')
        + QString::number(novo ? qtiFat + 1 : qtiFat).rightJustified(4, zero);
}

QString EntradaItemNota::textoEstoque(const Decimal &quantidade)
{
    // Four decimals match the rounding of Estoque::disponivel, so an available quantity is shown
    // without losing digits.
    return formatNumber(quantidade, QStringLiteral("###,###,##0.0000")) + QLatin1Char(' ');
}
