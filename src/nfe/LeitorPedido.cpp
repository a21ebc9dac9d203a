/*
 * Reads a request's bytes into records through a field layout, tells which family the records
 * belong to, and checks that they stand in that family's order. familiaPedido works on the raw
 * lines, since the family must be known before its layout can be chosen; nomeiaCampos uses that
 * answer to put field names into refusals. verificaOrdem takes a request already read and appends
 * its faults to those the reading left in `erros`.
 */
#include "nfe/LeitorPedido.h"

#include <QRegularExpression>

#include "nfe/RegistrosPedido.h"

namespace nfe {

PedidoLido lePedido(const QByteArray &conteudo) { return fixos::le(layoutPedido(), conteudo); }

PedidoLido lePedidoArquivo(const QString &caminho) { return fixos::leArquivo(layoutPedido(), caminho); }

PedidoLido lePedido(const QByteArray &conteudo, FamiliaPedido familia)
{
    return fixos::le(layoutPedidoFamilia(familia), conteudo);
}

QStringList nomeiaCampos(const QStringList &linhas, const QByteArray &pedido)
{
    static const QRegularExpression re(QStringLiteral("(QV[0-9]+), linha ([0-9]+), campo ([0-9]+): "));
    QStringList r;
    r.reserve(linhas.size());
    const fixos::LayoutFixo *layout = nullptr;
    for (const QString &l : linhas) {
        QString t;
        qsizetype de = 0;
        for (QRegularExpressionMatchIterator it = re.globalMatch(l); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Chosen at the first match, so the request is scanned at most once per call, and not
            // at all when no line names a field.
            if (!layout)
                layout = &layoutPedidoFamilia(familiaPedido(pedido));
            const fixos::RegistroFixo *registro = layout->registro(m.captured(1));
            const fixos::CampoFixo *campo = registro ? registro->campo(m.captured(3).toInt()) : nullptr;
            QString nome = campo ? campo->fonte.trimmed() : QString();
            // An unknown record or field leaves `de` where it was, so the next copy carries this
            // stretch over unchanged.
            if (nome.isEmpty())
                continue;
            nome[0] = nome.at(0).toUpper();
            t += l.mid(de, m.capturedStart(0) - de);
            // The match ends in ": "; chopped(2) drops both characters so that the colon comes
            // after the closing parenthesis.
            t += QStringLiteral("%1 (%2): ").arg(nome, m.captured(0).chopped(2));
            de = m.capturedEnd(0);
        }
        r << t + l.mid(de);
    }
    return r;
}

// The first line that decides wins. A return may also carry QV1202, so it is told apart only
// because its short identification comes earlier and returns before the QV1202 test is reached.
FamiliaPedido familiaPedido(const QByteArray &conteudo)
{
    const qsizetype emitente = registroPedidoOutras(QString::fromLatin1(reg::Emitente))->comprimento();
    // A return's entry note and an RMA note: an identification that stops at field 20; the
    // return's is of operation type "2" (field 11), the RMA note's of type "1".
    const qsizetype identificacaoCurta = registroPedidoDevolucao(QString::fromLatin1(reg::Identificacao))->comprimento();
    // The sum is 110, the zero-based offset of field 11 in the line.
    const qsizetype posicaoTipo = 6 + 2 + 9 + 60 + 1 + 2 + 1 + 9 + 10 + 10; // fields 1 to 10
    for (const QByteArray &linha : conteudo.split('\n')) {
        // Lengths are compared without the line end, so the CR that split('\n') leaves behind has
        // to go first.
        const QByteArray l = linha.endsWith('\r') ? linha.chopped(1) : linha;
        if (l.startsWith(reg::Identificacao) && l.size() == identificacaoCurta)
            return l.at(posicaoTipo) == '2' ? FamiliaPedido::Devolucao : FamiliaPedido::Rma;
        if (l.startsWith(reg::DocReferenciado) || l.startsWith(reg::DI) || l.startsWith(reg::AdicaoDI))
            return FamiliaPedido::Outras;
        if (l.startsWith(reg::Emitente) && l.size() == emitente)
            return FamiliaPedido::Outras;
    }
    return FamiliaPedido::Comercial;
}

void verificaOrdemComercial(PedidoLido &pedido) { verificaOrdem(pedido, FamiliaPedido::Comercial); }

// Walks the records with one cursor, `i`. A missing mandatory record ends the check, since
// everything after it would be reported as misplaced too; a wrong item number is noted and the
// walk goes on.
void verificaOrdem(PedidoLido &pedido, FamiliaPedido familia)
{
    const bool outras = familia == FamiliaPedido::Outras;
    const bool rma = familia == FamiliaPedido::Rma;
    const QVector<RegistroLido> &rs = pedido.registros;
    qsizetype i = 0;
    auto atual = [&]() { return i < rs.size() ? rs.at(i).codigo : QString(); };
    // Past the end, the fault falls on the line after the last record, or on 0 when there are no
    // records.
    auto linhaAtual = [&]() { return i < rs.size() ? rs.at(i).linha : (rs.isEmpty() ? 0 : rs.last().linha + 1); };
    auto falta = [&](const char *codigo) {
        pedido.erros.append({QString::fromLatin1(codigo), linhaAtual(), 0,
                             QStringLiteral("registro %1 esperado aqui, encontrado \"%2\"")
                                 .arg(QString::fromLatin1(codigo), atual().isEmpty() ? QStringLiteral("fim do arquivo") : atual())});
    };
    auto um = [&](const char *codigo) {
        if (atual() == QLatin1String(codigo)) {
            ++i;
            return true;
        }
        falta(codigo);
        return false;
    };
    // Takes one record at most: a second one stays under the cursor and fails the next mandatory
    // check.
    auto talvez = [&](const char *codigo) {
        if (atual() == QLatin1String(codigo))
            ++i;
    };
    auto varios = [&](const char *codigo) {
        while (atual() == QLatin1String(codigo))
            ++i;
    };
    if (!um(reg::Cabecalho))
        return;
    // A record the family must not have is simply not consumed, so the following um() reports it.
    if (!rma)
        talvez(reg::Contingencia);
    if (!um(reg::Identificacao))
        return;
    if (outras || familia == FamiliaPedido::Devolucao)
        varios(reg::DocReferenciado);
    if (!um(reg::Emitente) || !um(reg::Destinatario))
        return;
    talvez(reg::Entrega);
    int item = 0;
    while (atual() == QLatin1String(reg::Produto)) {
        ++item;
        // Three digits, zero-padded: the first item must carry "001".
        const QString esperado = QStringLiteral("%1").arg(item, 3, 10, QLatin1Char('0'));
        auto confere = [&](const RegistroLido &r) {
            if (r.campo(2) != esperado)
                pedido.erros.append({r.codigo, r.linha, 2,
                                     QStringLiteral("item \"%1\" onde se espera o item %2").arg(r.campo(2), esperado)});
        };
        confere(rs.at(i));
        ++i;
        if (!um(reg::InfAdicProduto))
            return;
        if (outras) {
            while (atual() == QLatin1String(reg::DI)) {
                ++i;
                varios(reg::AdicaoDI);
            }
        } else if (!rma) {
            varios(reg::Lote);
            varios(reg::Medicamento);
        }
        // The empty entry marks the place of the optional ICMS sharing record, between ICMS and
        // IPI; its item number is not compared.
        for (const char *c : {reg::ICMS, "", reg::IPI, reg::PISCOFINS}) {
            if (!*c) {
                if (!rma)
                    talvez(reg::ICMSUFDestino);
                continue;
            }
            if (atual() != QLatin1String(c)) {
                falta(c);
                return;
            }
            confere(rs.at(i));
            ++i;
        }
    }
    if (item == 0)
        pedido.erros.append({QString::fromLatin1(reg::Produto), linhaAtual(), 0, QStringLiteral("nota sem itens")});
    if (!um(reg::Totais) || !um(reg::Transporte))
        return;
    if (!rma)
        talvez(reg::Exportacao);
    // Instalments are accepted only behind an invoice record; without one, they fail the QV0214
    // check below.
    if (atual() == QLatin1String(reg::Fatura)) {
        ++i;
        if (!rma)
            varios(reg::Duplicata);
    }
    if (!um(reg::InfAdicionais))
        return;
    // Only the first leftover record is reported.
    if (i < rs.size())
        pedido.erros.append({rs.at(i).codigo, rs.at(i).linha, 0, QStringLiteral("registro depois do QV0214")});
}

} // namespace nfe
