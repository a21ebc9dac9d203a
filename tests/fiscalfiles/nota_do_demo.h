#pragma once

// A note of the demo's data issued by the issue's own code, for the fiscal files to read.

#include <QDate>
#include <QTest>

#include "invoice/LiberacoesFaturamento.h"
#include "notebase/EmissaoNota.h"

/// The demo's order 1001 of company 1 (client 101) issued on paper and printed; its number goes to
/// `numero`.
inline void emitePedidoDoDemo(int &numero)
{
    const ChaveNota chave{1, QDate(2026, 12, 10), 1001, 1, 1};
    QCOMPARE(LiberacoesFaturamento::iniciaFaturamento(chave), LiberacoesFaturamento::Inicio::Iniciado);
    const EmissaoNota::Situacao s = EmissaoNota::le(chave);
    QVERIFY(s.existe);
    EmissaoNota::fatura(chave, s.proximo);
    EmissaoNota::marcaImpressa(chave);
    numero = s.proximo;
}
