/*
 * Saves an edited note back to its header, item and instalment tables, writing a column only when
 * its value differs from the one read, apart from the LIBERA_ columns, which every save sets.
 * gravaNFe opens a transaction, gets the ordered list of updates from planoGravacao, runs them
 * and, when asked, settles the instalments. The plan comes from comparing each record with the
 * values kept in its `lido`, and each changed value passes through valorGravado, which fits it to
 * the column as the database catalogue describes it. A refusal is thrown as ErroGravacaoNFe with
 * the item index and the field; the plan is complete before the first update, so its refusals come
 * before any write.
 */
#include "nfe/GravaNFe.h"

#include <QHash>
#include <QSqlQuery>

#include "nfe/CalculoNFe.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"

namespace nfe {

namespace {

/// What the catalogue says of a column.
struct InfoColuna
{
    // Types 7, 8 and 16 are Firebird's SMALLINT, INTEGER and BIGINT. NUMERIC columns can be stored
    // in the same types, so only the scale tells a whole number from an amount.
    int tipo = 0;     ///< RDB$FIELD_TYPE
    // Firebird keeps the scale as a negative number; the query flips the sign, so NUMERIC(15,2)
    // gives 2 here.
    int escala = 0;   ///< decimals
    int precisao = 0; ///< digits (NUMERIC)
    int tamanho = 0;  ///< characters (texts)
    bool inteiro() const { return (tipo == 7 || tipo == 8 || tipo == 16) && escala == 0; }
    bool decimal() const { return (tipo == 7 || tipo == 8 || tipo == 16) && escala > 0; }
};

// Reads a table's columns from the catalogue once per server and table, then answers from a cache
// that lasts as long as the process. A column altered in the meantime is not noticed until the
// program restarts.
const QHash<QString, InfoColuna> &colunasDe(const QString &tabela)
{
    static QHash<QString, QHash<QString, InfoColuna>> cache;
    const QString chave = Database::currentParams().server + QLatin1Char('|') + tabela.toUpper();
    if (auto it = cache.constFind(chave); it != cache.cend())
        return *it;
    // The catalogue holds unquoted names in upper case, hence the toUpper on the table name;
    // without it the query would find no rows.
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, -COALESCE(F.RDB$FIELD_SCALE, 0),"
                       " COALESCE(F.RDB$FIELD_PRECISION, 0), COALESCE(F.RDB$CHARACTER_LENGTH, 0)"
                       " FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                       " WHERE RF.RDB$RELATION_NAME = :T"),
        {{QStringLiteral("T"), tabela.toUpper()}});
    QHash<QString, InfoColuna> colunas;
    // The result is keyed by the upper-case column name, so lookups must use that form.
    while (q.next())
        colunas.insert(q.value(0).toString().trimmed().toUpper(),
                       {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()});
    return *cache.insert(chave, colunas);
}

QString tabelaCabecalho(Origem o)
{
    return o == Origem::FatPed ? QStringLiteral("FatPed") : o == Origem::FatGer ? QStringLiteral("FatGer")
                                                                                : QStringLiteral("LojFat");
}

QString tabelaItens(Origem o)
{
    return o == Origem::FatPed ? QStringLiteral("FatPe2") : o == Origem::FatGer ? QStringLiteral("FatGe2")
                                                                                : QStringLiteral("LojFa2");
}

// The columns that identify one note, which differ by origin: a LojFat note needs NUMRES alone.
// The same list is the start of the item key and tells colunasAlteradas which columns may not
// change.
QStringList camposChaveCabecalho(Origem o)
{
    switch (o) {
    case Origem::FatPed:
        return {QStringLiteral("CODEMP"), QStringLiteral("NUMRES"), QStringLiteral("DTERES"), QStringLiteral("SEQLIB"),
                QStringLiteral("SEQFAT")};
    case Origem::FatGer: return {QStringLiteral("CODEMP"), QStringLiteral("NUMRES"), QStringLiteral("DTERES")};
    case Origem::LojFat: return {QStringLiteral("NUMRES")};
    }
    return {};
}

template <class C, class R>
QList<QPair<QString, QVariant>> chaveDe(const QList<C> &campos, const R &r, Origem o, const QStringList &nomes)
{
    // Pairs each key column with the value it had when read, not the one now in the record, so the
    // update addresses the row that was loaded. The pairs follow the order of `nomes`; a name with
    // no matching field adds nothing.
    QList<QPair<QString, QVariant>> chave;
    for (const QString &nome : nomes)
        for (const C &c : campos)
            if (nome == QLatin1String(c.nome))
                chave.append({c.coluna(o), r.lido.value(nome)});
    return chave;
}

/// The value written into a column for a field, checked against its box and its column.
template <class C>
QVariant valorGravado(const C &campo, const QVariant &valor, const InfoColuna &info, int item)
{
    const QString nome = QString::fromLatin1(campo.nome);
    const QString rotulo = QString::fromUtf8(campo.rotulo);
    // Throws, so the code after a call to it runs only for accepted values.
    const auto recusa = [&](const QString &m) { throw ErroGravacaoNFe(m, item, nome); };
    if (!valor.isValid() || valor.isNull())
        return QVariant();
    if (valor.typeId() == Decimal::metaTypeId()) {
        const Decimal d = valor.value<Decimal>();
        // The scale of the column decides the rounding: 10.126 goes into a column with 2 decimals
        // as 10.13. A column without a scale takes no decimals.
        const int decimais = info.decimal() ? info.escala : 0;
        // Without a declared precision the limit is what Decimal holds exactly, which also caps a
        // larger declared one.
        const int digitos = info.precisao > 0 ? info.precisao : Decimal::ExactDigits;
        if (!d.fits(decimais, qMin(digitos, int(Decimal::ExactDigits))))
            recusa(QStringLiteral("O valor %1 do campo \"%2\" excede o tamanho permitido.")
                       .arg(formataDecimalPonto(decimais, d), rotulo));
        return QVariant::fromValue(d.rounded(decimais));
    }
    if (valor.typeId() == QMetaType::QString) {
        QString s = valor.toString();
        // Upper-casing comes before the length check, so the text measured is the text written.
        if (campo.flags & Maiusculas)
            s = s.toUpper();
        if (s.trimmed().isEmpty() && (campo.flags & NuloSeVazio))
            return QVariant();
        // A text field may be stored in an integer column: blank becomes NULL, and anything that
        // does not parse as a 32-bit integer is refused.
        if (info.inteiro()) {
            if (s.trimmed().isEmpty())
                return QVariant();
            bool ok = false;
            const int n = s.trimmed().toInt(&ok);
            if (!ok)
                recusa(QStringLiteral("O campo \"%1\" deve conter um número: \"%2\".").arg(rotulo, s));
            return n;
        }
        // With both limits known the smaller one counts: a field of 60 over a column of 40 allows
        // 40. When one is 0 (unknown) the other is used, and when both are 0 the length is not
        // checked.
        const int limite = campo.tamanho > 0 && info.tamanho > 0 ? qMin(campo.tamanho, info.tamanho)
                                                                 : qMax(campo.tamanho, info.tamanho);
        if (limite > 0 && s.size() > limite)
            recusa(QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres: \"%3\".")
                       .arg(rotulo)
                       .arg(limite)
                       .arg(s));
        return s;
    }
    return valor;
}

/// The columns of a record that changed since it was read, in the fields' order.
template <class C, class R>
QList<ColunaGravada> colunasAlteradas(const QList<C> &campos, const R &r, Origem o, const QString &tabela, int item,
                                      const QList<ColunaGemeaNFe> &gemeas)
{
    // The record as it was read is rebuilt through the same setters and, for items, the same
    // normalising as the current one. Comparing the two that way keeps a mere difference of
    // representation from being taken for an edit.
    R original;
    for (const C &c : campos)
        c.atribui(original, r.lido.value(c.id));
    // Both sides as the editor holds them (an item's empty relief reason is "0").
    R atual = r;
    if constexpr (std::is_same_v<R, ItemNFe>) {
        normalizaItem(original);
        normalizaItem(atual);
    }
    const QHash<QString, InfoColuna> &info = colunasDe(tabela);
    const QStringList chaves = camposChaveCabecalho(o);
    QList<ColunaGravada> colunas;
    for (const C &c : campos) {
        if (!(c.flags & Grava))
            continue;
        // An empty column name means the field has no column in this origin's table.
        const QString coluna = c.coluna(o);
        if (coluna.isEmpty())
            continue;
        const QString &nome = c.id;
        QVariant novo = c.valor(atual);
        const QVariant antes = c.valor(original);
        if (novo == antes)
            continue;
        if constexpr (std::is_same_v<R, CabecalhoNFe>) {
            // The emission date of "FP" and "FG" is the date of the note's key, which a
            // correction of its NF-e data does not move.
            bool daChave = false;
            // The test goes by column, not by field name, because another field can be stored in a
            // key column. Only changed values get this far, so an untouched key column passes.
            for (const QString &k : chaves)
                if (const CampoCabecalho *kc = campoCabecalho(k); kc && kc->coluna(o) == coluna)
                    daChave = true;
            if (daChave)
                throw ErroGravacaoNFe(QStringLiteral("A \"%1\" faz parte da chave da nota e não pode ser alterada.")
                                          .arg(QString::fromUtf8(c.rotulo)),
                                      item, nome);
            // A date up to 31/12/1899 stands for no date and is stored as NULL.
            if (nome == QLatin1String("DTEENTSAI") && novo.isValid() && novo.toDate() <= QDate(1899, 12, 31))
                novo = QVariant();
            // An empty indicator leaves the stored one.
            if ((nome == QLatin1String("INDIC_CF") || nome == QLatin1String("INDIC_PRESENCA")) && novo.isNull())
                continue;
        }
        const InfoColuna ic = info.value(coluna);
        // The old value is the raw one from `lido`, not the normalised one used for the
        // comparison, since the guarded update needs what the row really held.
        colunas.append({coluna, r.lido.value(nome), valorGravado(c, novo, ic, item)});
        // The columns that hold the same value are written with it.
        for (const ColunaGemeaNFe &g : gemeas)
            if (nome == g.campo && info.contains(g.coluna.toUpper()))
                colunas.append({g.coluna, r.lido.value(nomeGemea(g.coluna)),
                                valorGravado(c, novo, info.value(g.coluna.toUpper()), item)});
    }
    return colunas;
}

} // namespace

// Builds the updates without running any: first the mark on the header, then the changed items,
// then the header's own changes. Throws on the first value refused.
QList<EscritaNFe> planoGravacao(const DadosNFe &dados, int codUsu, const QDateTime &agora)
{
    const Origem o = dados.origem;
    const CabecalhoNFe &cab = dados.cabecalho;
    // Every item is validated, changed or not, before anything is planned. LojFat notes skip this
    // step.
    if (o != Origem::LojFat)
        for (qsizetype n = 0; n < dados.itens.size(); ++n) {
            QString campo;
            if (const std::optional<QString> erro = validaItem(dados.itens.at(n), &campo))
                throw ErroGravacaoNFe(*erro, int(n), campo);
        }

    QList<EscritaNFe> plano;
    const QString tabCab = tabelaCabecalho(o);
    const auto chaveCab = chaveDe(camposCabecalho(), cab, o, camposChaveCabecalho(o));

    // Planned even when nothing else changed, so a save always records the user and the time.
    EscritaNFe marca{tabCab, chaveCab, {}};
    marca.colunas = {{QStringLiteral("LIBERA_RESP"), cab.lido.value(QStringLiteral("LIBERA_RESP")), QStringLiteral("S")},
                     {QStringLiteral("LIBERA_CODUSU"), cab.lido.value(QStringLiteral("LIBERA_CODUSU")), codUsu},
                     {QStringLiteral("LIBERA_DTEHRE"), cab.lido.value(QStringLiteral("LIBERA_DTEHRE")), agora}};
    plano.append(marca);

    QStringList chaveItem = camposChaveCabecalho(o);
    // An item's key is the note's key plus its sequence number.
    chaveItem << QStringLiteral("SEQPE2");
    const QString tabItens = tabelaItens(o);
    for (qsizetype n = 0; n < dados.itens.size(); ++n) {
        const ItemNFe &item = dados.itens.at(n);
        EscritaNFe e{tabItens, chaveDe(camposItem(), item, o, chaveItem),
                     colunasAlteradas(camposItem(), item, o, tabItens, int(n), dados.gemeasItem)};
        if (!e.colunas.isEmpty())
            plano.append(e);
    }
    // Item -1 tells the receiver of an error that it belongs to the header; items count from 0.
    EscritaNFe cabecalho{tabCab, chaveCab, colunasAlteradas(camposCabecalho(), cab, o, tabCab, -1, dados.gemeasCabecalho)};
    if (!cabecalho.colunas.isEmpty())
        plano.append(cabecalho);
    return plano;
}

namespace {
// Shared tail of the instalment queries. It starts with a blank so that a SELECT list can go
// before it, and its five parameters are the ones chaveParcelas binds.
const QString kParcelasOnde = QStringLiteral(
    " FROM FatPe3 WHERE CODEMP = :E AND DTERES = :D AND NUMRES = :N AND SEQLIB = :L AND SEQFAT = :F");

QVariantMap chaveParcelas(const CabecalhoNFe &c)
{
    return {{QStringLiteral("E"), c.CODEMP}, {QStringLiteral("D"), c.DTERES}, {QStringLiteral("N"), c.NUMRES},
            {QStringLiteral("L"), c.SEQLIB}, {QStringLiteral("F"), c.SEQFAT}};
}

// A floating-point value is brought to 2 decimals, and one that cannot be read as a Decimal counts
// as the default Decimal.
Decimal decimalLido(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble(), 2);
    return Decimal::fromVariant(v).value_or(Decimal());
}
}

// Compares the note's total, as held in `dados`, with the instalments stored in the database.
// Other origins get the untouched default result. For a total of 100.00 and three instalments of
// 33.33, `soma` is 99.99 and the last instalment is the third.
ConferenciaParcelas confereParcelas(const DadosNFe &dados)
{
    ConferenciaParcelas c;
    if (dados.origem != Origem::FatPed)
        return c;
    c.total = dados.cabecalho.VLRTOTNOT.rounded(2);
    // The order matters: the last row fetched supplies ultimaNumero and ultimoValor, and SEQPE3
    // decides between rows with the same number.
    QSqlQuery q = Database::exec(QStringLiteral("SELECT NROPE3, VLPPE3") + kParcelasOnde + QStringLiteral(" ORDER BY NROPE3, SEQPE3"),
                                 chaveParcelas(dados.cabecalho));
    Decimal soma = Decimal::fromUnits(0, 2);
    while (q.next()) {
        ++c.quantidade;
        c.ultimaNumero = q.value(0).toInt();
        // Each value is rounded before it is added, so the sum is made of whole cents.
        c.ultimoValor = decimalLido(q.value(1)).rounded(2);
        soma += c.ultimoValor;
    }
    c.soma = soma;
    return c;
}

void gravaNFe(const DadosNFe &dados, int codUsu, bool ajustaUltimaParcela)
{
    TransactionScope t;
    // The database server's clock is used, so saves from different machines carry comparable
    // times.
    const QDateTime agora = Database::scalar(QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE")).toDateTime();
    const QList<EscritaNFe> plano = planoGravacao(dados, codUsu, agora);
    // The invoicing's own recalculation would rewrite the values the editor writes (line totals,
    // bases, taxes, the header's totals): the database's editor mark keeps them as written (it
    // turns off no guard of an issued note).
    const auto contexto = [](const QVariant &valor) {
        Database::exec(QStringLiteral("EXECUTE PROCEDURE FAT_EDICAO_NFE(:V)"), {{QStringLiteral("V"), valor}});
    };
    // (the other-type notes' items keep their values and their header's sums the same way)
    if (dados.origem != Origem::LojFat)
        contexto(QStringLiteral("E"));
    for (const EscritaNFe &e : plano) {
        EscritaGuardada g(e.tabela);
        for (const auto &k : e.chave)
            g.chave(k.first, k.second);
        for (const ColunaGravada &c : e.colunas)
            g.altera(c.coluna, c.antigo, c.novo);
        g.atualiza();
    }
    // A NULL text clears the mark once the plan has run, before the instalments are touched.
    if (dados.origem != Origem::LojFat)
        contexto(QVariant(QMetaType::fromType<QString>()));
    // Only on the caller's request; otherwise the instalments are neither compared nor changed
    // here.
    if (ajustaUltimaParcela && dados.origem == Origem::FatPed) {
        // The last instalment takes the difference, guarded by the value it was read with.
        const ConferenciaParcelas p = confereParcelas(dados);
        if (!p.confere()) {
            // An instalment may not end at zero or below: with a total of 100.00 and instalments
            // of 60.00, 60.00 and 10.00, the last would become -20.00. The exception leaves before
            // the commit, so the updates above are not committed either.
            if (p.ultimoAjustado() <= Decimal())
                throw ErroGravacaoNFe(QStringLiteral("A diferença de R$ %1 entre o total da nota e as parcelas não cabe na "
                                                     "última parcela (R$ %2). Corrija as parcelas da nota.")
                                          .arg(p.diferenca().toBrazilian(), p.ultimoValor.toBrazilian()),
                                      -1, QStringLiteral("VLRTOTNOT"));
            // Picks the highest SEQPE3 of the last number, the same row confereParcelas read last.
            QSqlQuery q = Database::exec(QStringLiteral("SELECT SEQPE3") + kParcelasOnde
                                             + QStringLiteral(" AND NROPE3 = :U ORDER BY SEQPE3 DESC ROWS 1"),
                                         [&] {
                                             QVariantMap m = chaveParcelas(dados.cabecalho);
                                             m.insert(QStringLiteral("U"), p.ultimaNumero);
                                             return m;
                                         }());
            q.next();
            const CabecalhoNFe &c = dados.cabecalho;
            EscritaGuardada("FatPe3")
                .chave(QStringLiteral("CODEMP"), c.CODEMP)
                .chave(QStringLiteral("DTERES"), c.DTERES)
                .chave(QStringLiteral("NUMRES"), c.NUMRES)
                .chave(QStringLiteral("SEQLIB"), c.SEQLIB)
                .chave(QStringLiteral("SEQFAT"), c.SEQFAT)
                .chave(QStringLiteral("SEQPE3"), q.value(0))
                .altera(QStringLiteral("VLPPE3"), QVariant::fromValue(p.ultimoValor), QVariant::fromValue(p.ultimoAjustado()))
                .atualiza();
        }
    }
    t.commit();
}

} // namespace nfe
