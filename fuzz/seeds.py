#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into corpus/<target>/, and
the few that lay out millions of pieces into large/<target>/.

Run from anywhere; existing seeds of the same name are overwritten, other
files in the corpus (inputs found while fuzzing) are left alone.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
RECORD_SIZE = 1051


def default_image():
    """The settings image of the defaults: flags on, white, swatch 0."""
    return bytearray(b"\x01\x01\x01" + struct.pack("<Ii", 0xFFFFFF, 0) +
                     bytes(1040))


def with_adjust(image, sheet, adj_long, adj_short):
    image[11 + 8 * sheet:19 + 8 * sheet] = struct.pack("<ii", adj_long,
                                                       adj_short)
    return image


def fields(s_tate, s_yoko, d_tate="3", d_yoko="3", k="15", kj="1", left="1",
           right="1", options=None, ban=0, sai=0, color=0xFFFFFF, image=b""):
    """One input of the fields target (see fields_target.cpp)."""
    text = "\n".join([s_tate, s_yoko, d_tate, d_yoko, k, kj, left, right])
    data = text.encode("utf-8")
    if options is None:
        return data
    data += b"\n" + bytes([options]) + struct.pack("<bbI", ban, sai, color)
    return data + bytes(image)


SHOWN = 0x0E  # all three annotations, not turned
TURNED = 0x0F

FIELDS = {
    # The card on the largest sheet, plain, turned and on a reduced sheet.
    "card": fields("55", "91"),
    "card_turned": fields("55", "91", options=TURNED),
    "card_reduced": fields("55", "91", options=SHOWN,
                           image=with_adjust(default_image(), 0, 10, 10)),
    "card_no_annotations": fields("55", "91", options=0, color=0x0080FF),
    "a4_upright_kiku": fields("297", "210", options=SHOWN, ban=2, sai=0),
    "exact_fit": fields("55", "100", d_yoko="0", left="22.5", right="22.5",
                        options=SHOWN, ban=0, sai=3),
    "rounding_at_boundary": fields("50", "147.8", d_yoko="2.3", left="0.4",
                                   right="16", options=SHOWN, ban=2, sai=3),
    "step_back": fields("55", "88.3", d_yoko="2.8", left="1.6", right="0",
                        options=SHOWN, ban=0, sai=3),
    "no_fit": fields("300", "300", options=SHOWN, ban=0, sai=4),
    "product_zero_bad_bleed": fields("55", "0", d_tate="1.2.3"),
    "both_malformed": fields("1.2.3", "4..5"),
    "both_malformed_turned": fields("1.2.3", "4..5", options=TURNED),
    # Write-back: decimals, signs, spaces, exponents, sixteen digits.
    "two_decimals": fields("0.35", "7.99", "-2.25", " 5 ", "1e2", "0.3",
                           ".", "-.e3"),
    "sixteen_digits": fields("1234567890123456", "1.23456789012346E15",
                             "999999999999999.9", "1E15", "0.0001", "1E-5",
                             "+12.5", "5."),
    # Tiny, huge and out of range values.
    "tiny": fields("4.9e-324", "2.2250738585072014e-308", "0", "0", "0",
                   "0", "0", "0"),
    "huge": fields("1" + "0" * 307, "1.7976931348623157e308", "1e308",
                   "1.8e308", "1e4932", "1e-4950", "1e400", "-1e400"),
    "beyond_tenth_of_max": fields("1.797693134862316e307", "55", "3", "3",
                                  "15", "1", "1", "1"),
    # Negative values: a bleed that makes the pitch 0 or less, margins.
    "negative_bleed": fields("55", "91", d_tate="-27.5", d_yoko="-50"),
    "negative_margins": fields("55", "91", k="-15", kj="-100", left="-3",
                               right="-1e3"),
    "negative_product": fields("-55", "91"),
    # Pickers outside the catalogue.
    "picker_past_end": fields("55", "91", options=SHOWN, ban=10, sai=13),
    "picker_negative": fields("55", "91", options=SHOWN, ban=-1, sai=0),
    "last_sheet": fields("55", "91", options=SHOWN, ban=9, sai=12),
    # Damaged reductions: the sheet becomes negative or huge.
    "reduction_max": fields("55", "91", options=SHOWN, image=with_adjust(
        default_image(), 0, -0x80000000, -0x80000000)),
    "reduction_min": fields("55", "91", options=SHOWN, image=with_adjust(
        default_image(), 0, 0x7FFFFFFF, 0x7FFFFFFF)),
    # Many pieces: above the bound is refused at once.
    "above_bound": fields("0.1", "0.1", "0", "0", "0", "0", "0", "0"),
}

# Layouts of millions of pieces take seconds: kept out of the fuzzing
# corpus, where their mutations would slow every run, and replayed whole.
LARGE_FIELDS = {
    "near_bound": fields("0.35", "0.35", "0", "0", "0", "0", "0", "0"),
    "one_row_many_columns": fields("700", "0.001", "0", "0", "0", "0", "0",
                                   "0", options=SHOWN, image=with_adjust(
                                       default_image(), 0, -5000, 0)),
    "wide_sheet_one_row": fields("55", "91", options=SHOWN, image=with_adjust(
        default_image(), 0, -200000000, 700)),
}


def data_file(image, tail=b""):
    return bytes(image) + tail


DATA = {
    "empty": b"",
    "two_bytes": b"\x00\x01",
    "five_bytes": b"\x01\x00\x01\x12\x34",
    "defaults": data_file(default_image()),
    "swatch_2": data_file(default_image()[:3] + struct.pack("<Ii", 0xC0FFFF, 2)
                          + bytes(1040)),
    "sheet0_long_10": data_file(with_adjust(default_image(), 0, 10, 0)),
    "sheet129_short_3": data_file(with_adjust(default_image(), 129, 0, 3)),
    "flag_two": data_file(b"\x02" + default_image()[1:]),
    "long_2000": data_file(default_image(), bytes(range(256)) * 3 + bytes(181)),
    "one_short": data_file(default_image()[:RECORD_SIZE - 1]),
    "one_long": data_file(default_image(), b"\xAA"),
    "damaged_values": data_file(
        b"\x00\xFF\x80" + struct.pack("<Ii", 0xFF123456, -7) +
        b"".join(struct.pack("<ii", v, -v) for v in
                 [0x7FFFFFFF, -0x7FFFFFFF, 1000, -1000, 1091, 788, 1092, 789,
                  -1, 1] * 13)),
    "huge_sheet": data_file(with_adjust(default_image(), 0, -0x80000000,
                                        -0x80000000)),
}


def fnv1a(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h


# The comparison's grain choices (bits 10-11 and 12-13 of bytes 2-3).
SHEET_T, SHEET_Y = 1, 2
HEIGHT, WIDTH = 1, 2
# Its weight units (bits 0-1 of byte 16).
GSM, SHIROKU_KG, KIKU_KG = 0, 1, 2


def paper_bytes(unit=GSM, weight=0, price=0, weight_scale=0, price_scale=0):
    """The paper as the comparison target reads it from the settings
    image's first 11 bytes: the unit and the scales, then the weight and
    the price per kg in tenths, each five bytes shifted left by 8 x its
    scale bits."""
    return (bytes([unit | weight_scale << 2 | price_scale << 5]) +
            weight.to_bytes(5, "little") + price.to_bytes(5, "little"))


SHEETWISE, TURN, TUMBLE, PERFECTOR = range(4)
# The order of the print job's byte: 版数, 印刷代, 合計, 単価.
BY_PLATES, BY_PRINTING, BY_TOTAL, BY_UNIT = range(1, 5)
# The rates of shop.ini's comment: plate, setup, setup_sheets,
# per_thousand, cutting.
RATES = (3000, 5000, 1000, 1200, 800)
MOST_RATE = 10**9


def job_bytes(front, back, method=SHEETWISE, press_colours=4,
              perfector=False, rates=None, charge_spares=True, order=0):
    """The print job past the image (see comparison_target.cpp)."""
    data = bytes([front | back << 4,
                  method | int(perfector) << 2 | (press_colours - 1) << 3,
                  int(rates is not None) | int(charge_spares) << 1 |
                  order << 2])
    for rate in rates or (0,) * 5:
        data += struct.pack("<I", rate)
    return data


def comparison(fields_texts, run=("", "", ""), options=None, order=16,
               series=0x3FF, sheet=0, more=(), count=0, image=b"",
               grain=(0, 0), hide=False, paper=None, every=False,
               optimum=False, job=None):
    """One input of the comparison target (see comparison_target.cpp):
    fields_texts as fields() takes them, the three run texts, then the
    option bytes when options is given. grain: the whole sheets' and the
    product's (SHEET_T, HEIGHT, ...); hide: 逆目を隠す; paper: the bytes of
    paper_bytes(), laid over the image's first 11 bytes. every: set bits
    the target does not read (bits 4-7 of byte 0, bit 15 of bytes 2-3, a
    multiple of 17 added to byte 1) so that the input's hash picks the
    whole comparison; optimum: also the optimum of every sheet, which takes
    a full image and a byte past it. job: the bytes of job_bytes(), after a
    full image and the byte past it (not with every)."""
    text = "\n".join(list(fields_texts) + list(run))
    data = text.encode("utf-8")
    if options is None:
        return data
    more = (list(more) + [sheet] * 3)[:3]  # a repeated sheet adds no rows
    data += b"\n"
    start = len(data)
    ticked = series | grain[0] << 10 | grain[1] << 12 | int(hide) << 14
    data += bytes([options, order]) + struct.pack("<H", ticked)
    data += bytes([sheet] + more) + struct.pack("<q", count)
    image = bytearray(image)
    if paper is not None:
        image[:len(paper)] = paper
    if job is not None:
        if every or len(image) != RECORD_SIZE:
            raise ValueError("the print job needs a full image, not every")
        return bytes(data + bytes(image) + b"\0" + job)
    data = bytearray(data + bytes(image))
    if not every:
        return bytes(data)
    if optimum and len(image) != RECORD_SIZE:
        raise ValueError("the optimum's seed needs a full image")
    pads = range(256) if optimum else [None]
    # The hash's top 6 bits pick the whole comparison, with the 3 below them
    # its optimum.
    bits = 9 if optimum else 6
    for pad in pads:
        tail = b"" if pad is None else bytes([pad])
        for spare in range(16 * 15 * 2):
            data[start] = options | (spare % 16) << 4
            data[start + 1] = order + 17 * (spare // 16 % 15)
            data[start + 3] = ticked >> 8 | (spare // 240) << 7
            if fnv1a(bytes(data) + tail) >> (32 - bits) == 0:
                return bytes(data) + tail
    raise ValueError("no spare bits pick the whole comparison")


CARD = ["55", "91", "3", "3", "15", "1", "1", "1"]
A4 = ["297", "210", "3", "3", "15", "1", "1", "1"]
# 0.3 x 0.1 with a bleed down of 0.1: refused turned on the larger sheets.
TINY_PIECES = ["0.1", "0.3", "0.1", "0", "0", "0", "0", "0"]
TEXTS = 0x08  # the shown rows written as text and CSV
NO_FIT = 0x02
ASCENDING = 0x04
INT64_MAX = 2**63 - 1
# The table's columns, in its order; 16 is the window's default order.
(SERIES, CUT, SIZE, GRAIN, ORIENTATION, GRAIN_FIT, COUNT, GRID, BEST,
 STRUCTURE, USAGE, PRESS, WHOLE, AREA, WEIGHT, PRICE, DEFAULT) = range(17)
# 90 kg 四六判 at 200 円/kg, and the largest 40-bit figure.
PAPER_90 = paper_bytes(SHIROKU_KG, 900, 2000)
TOP_40 = 2**40 - 1
# Whole sheets of 四六判 全紙 (1091 x 788 mm²) whose area is the largest
# within int64.
LARGEST_AREA_SHEETS = INT64_MAX // (1091 * 788)

COMPARISON = {
    "card": comparison(CARD, ("5000", "3", "10")),
    "card_no_run": comparison(CARD),
    "card_four_sheets": comparison(CARD, ("5000", "2.5", ""), options=0,
                                   sheet=0, more=(13, 53, 129)),
    "card_every_sheet": comparison(CARD, ("5000", "3", "10"),
                                   every=True, options=NO_FIT),
    "card_every_sheet_texts": comparison(CARD, ("1,000", "0.5", "2"),
                                         every=True, options=TEXTS | NO_FIT,
                                         sheet=26),
    "a4_turned_every_sheet": comparison(A4, ("12000", "", ""),
                                        every=True, options=1, sheet=40),
    "tiny_pieces_every_sheet": comparison(TINY_PIECES, ("1000000", "", ""),
                                          every=True, options=NO_FIT,
                                          order=COUNT),
    "tiny_pieces_refused_row": comparison(TINY_PIECES, ("100", "1", "1"),
                                          options=1 | TEXTS, sheet=0,
                                          more=(1,)),
    # The run fields as typed: full width, separators, unfinished, refused.
    "full_width_run": comparison(CARD, ("５，０００", "３．５", "１０"),
                                 options=TEXTS, more=(5, 6)),
    "unfinished_run": comparison(CARD, ("1,00", "", ""), options=0),
    "refused_run": comparison(CARD, ("5000部", "3%", "-1"), options=0),
    "percent_forms": comparison(CARD, ("1", ".5", "007"), options=0),
    "percent_point_only": comparison(CARD, ("1", "3.", ""), options=0),
    # Figures at and past 64 bits.
    "largest_copies": comparison(CARD, (str(INT64_MAX), "", ""), options=0,
                                 count=1),
    "copies_past_64_bits": comparison(CARD, (str(INT64_MAX + 1), "", ""),
                                      options=0),
    "percent_past_64_bits": comparison(CARD, ("1", "922337203685477581", ""),
                                       options=0),
    "spares_overflow": comparison(CARD, (str(INT64_MAX), "0.1", ""),
                                  options=0, count=1),
    "spare_sheets_overflow": comparison(CARD, (str(INT64_MAX), "",
                                               str(INT64_MAX)),
                                        options=0, count=3),
    "hundred_percent": comparison(CARD, (str(INT64_MAX // 2), "100", ""),
                                  options=0, sheet=4, count=1),
    "count_negative": comparison(CARD, ("5000", "3", ""), options=0,
                                 count=-132),
    "count_largest": comparison(CARD, ("5000", "3", ""), options=0,
                                sheet=12, count=INT64_MAX),
    # Fields that do not read: the comparison gives no rows.
    "empty_product": comparison(["", "91", "3", "3", "15", "1", "1", "1"]),
    "malformed_bleed": comparison(["55", "91", "1.2.3", "3", "15", "1", "1",
                                   "1"]),
    "product_zero": comparison(["55", "0", "3", "3", "15", "1", "1", "1"]),
    # Bleeds that let pieces overlap: more than the whole sheet in use.
    "negative_bleed": comparison(["55", "91", "-20", "-40", "0", "0", "0",
                                  "0"], ("100", "", ""), options=0,
                                 order=USAGE),
    # Every order, and the series ticked in part.
    "order_series": comparison(CARD, ("5000", "", ""), options=0,
                               order=SERIES, sheet=3, more=(16, 29, 120)),
    "order_cut": comparison(CARD, ("5000", "", ""), options=ASCENDING,
                            order=CUT, sheet=3, more=(4, 5, 6)),
    "order_size": comparison(CARD, ("5000", "", ""), options=0, order=SIZE,
                             sheet=0, more=(13, 26, 39)),
    "order_grain": comparison(CARD, ("5000", "", ""), options=ASCENDING,
                              order=GRAIN, sheet=0, more=(1, 63, 128),
                              grain=(SHEET_T, 0)),
    "order_orientation": comparison(CARD, ("5000", "", ""), options=ASCENDING,
                                    order=ORIENTATION, sheet=7,
                                    more=(8, 9, 10)),
    "order_grain_fit": comparison(CARD, ("5000", "", ""), options=0,
                                  order=GRAIN_FIT, sheet=2, more=(3, 4, 5),
                                  grain=(SHEET_Y, WIDTH)),
    "order_count": comparison(CARD, ("5000", "", ""), options=NO_FIT,
                              order=COUNT, sheet=0, more=(12, 60, 65)),
    "order_grid": comparison(CARD, ("5000", "", ""), options=ASCENDING,
                             order=GRID, sheet=1, more=(2, 14, 15)),
    "order_best": comparison(CARD, ("5000", "", ""), options=0, order=BEST,
                             sheet=0, more=(13, 26, 39)),
    "order_structure": comparison(CARD, ("5000", "", ""), options=ASCENDING,
                                  order=STRUCTURE, sheet=0, more=(1, 2, 3)),
    "order_usage": comparison(CARD, ("", "", ""), options=ASCENDING,
                              order=USAGE, sheet=11, more=(24, 37, 50)),
    "order_press": comparison(CARD, ("5000", "10", "5"), options=0,
                              order=PRESS, sheet=4, more=(17, 30, 43)),
    "order_whole": comparison(CARD, ("5000", "10", "5"), options=ASCENDING,
                              order=WHOLE, sheet=5, more=(18, 31, 44)),
    "order_area": comparison(CARD, ("5000", "3", ""), options=ASCENDING,
                             order=AREA, sheet=0, more=(13, 26, 52),
                             paper=paper_bytes()),
    "order_weight": comparison(CARD, ("5000", "3", ""), options=0,
                               order=WEIGHT, sheet=1, more=(14, 27, 53),
                               paper=paper_bytes(KIKU_KG, 625)),
    "order_price": comparison(CARD, ("5000", "3", ""), options=ASCENDING,
                              order=PRICE, sheet=2, more=(15, 28, 54),
                              paper=PAPER_90),
    "some_series": comparison(CARD, ("5000", "", ""), every=True, options=0,
                              series=0b1000100101),
    # Reduced sheets: one reduced, one made negative, one huge.
    "reduced": comparison(CARD, ("5000", "", ""), options=TEXTS, sheet=26,
                          more=(0, 1), image=with_adjust(
                              with_adjust(default_image(), 26, 10, 3), 0,
                              2000, 0)),
    "reduced_every_sheet": comparison(
        CARD, ("5000", "", ""), every=True, options=NO_FIT, image=with_adjust(
            with_adjust(default_image(), 1, -0x80000000, -0x80000000), 2,
            0x7FFFFFFF, 0x7FFFFFFF)),
    # The grain: of the whole sheets alone, of the product alone, both, on
    # cuts that lie as the whole sheet, across it, square (ハトロン判
    # 角１２切) and longer down than across (AB判 角１２切); 逆目 hidden but
    # for the main window's row.
    "grain_sheet_only": comparison(CARD, ("5000", "", ""), options=TEXTS,
                                   sheet=1, more=(0, 63, 128),
                                   grain=(SHEET_T, 0)),
    "grain_product_only": comparison(CARD, ("5000", "", ""), options=0,
                                     sheet=0, more=(1, 2),
                                     grain=(0, WIDTH)),
    "grain_t_height": comparison(CARD, ("5000", "", ""), options=TEXTS,
                                 sheet=0, more=(1, 6, 63),
                                 grain=(SHEET_T, HEIGHT)),
    "grain_y_width_hidden": comparison(CARD, ("5000", "", ""), options=1,
                                       sheet=4, more=(10, 128, 63),
                                       grain=(SHEET_Y, WIDTH), hide=True),
    "grain_every_sheet_hidden": comparison(CARD, ("5000", "3", "10"),
                                           every=True, options=TEXTS,
                                           order=GRAIN_FIT,
                                           grain=(SHEET_T, HEIGHT),
                                           hide=True, paper=PAPER_90),
    # Every sheet's optimum kept to the orientation with the grain.
    "grain_every_sheet_optimum": comparison(
        CARD, ("5000", "", ""), every=True, optimum=True, options=0,
        grain=(SHEET_Y, HEIGHT), image=default_image()),
    "no_grain_every_sheet_optimum": comparison(
        CARD, ("5000", "", ""), every=True, optimum=True, options=NO_FIT,
        image=default_image()),
    # The paper: 坪量 and 連量 of both bases, a price without a weight,
    # written out; figures at and past 64 and 128 bits.
    "paper_shiroku": comparison(CARD, ("5000", "3", "10"), options=TEXTS,
                                sheet=0, more=(1, 13, 26), paper=PAPER_90),
    "paper_gsm_texts": comparison(CARD, ("12,345", "2.5", "7"),
                                  options=TEXTS, sheet=27, more=(40, 80),
                                  grain=(SHEET_Y, WIDTH),
                                  paper=paper_bytes(GSM, 1047, 1805)),
    "paper_kiku": comparison(A4, ("3000", "", ""), options=TEXTS, sheet=26,
                             more=(0, 39), paper=paper_bytes(KIKU_KG, 625,
                                                             1)),
    # The print job: the A4 flyer 4/4 on 菊判 全紙 (26) and others, each
    # way of printing the back, with and without rates, sorted by the
    # prices' columns, and prices past 64 bits.
    "job_flyer_turn": comparison(
        A4, ("10000", "3", "10"), options=TEXTS, sheet=26, more=(0, 13, 39),
        image=default_image(), paper=paper_bytes(GSM, 1000, 2500),
        job=job_bytes(4, 4, TURN, rates=RATES, order=BY_TOTAL)),
    "job_flyer_sheetwise": comparison(
        A4, ("10000", "", ""), options=TEXTS | ASCENDING, sheet=26,
        more=(1, 27, 52), image=default_image(),
        job=job_bytes(4, 4, SHEETWISE, rates=RATES, charge_spares=False,
                      order=BY_UNIT)),
    "job_card_tumble_2_colours": comparison(
        CARD, ("5000", "5", ""), options=0, sheet=0, more=(2, 3),
        image=default_image(),
        job=job_bytes(4, 1, TUMBLE, press_colours=2, rates=RATES,
                      order=BY_PRINTING)),
    "job_perfector_counts": comparison(
        CARD, ("5000", "", ""), options=TEXTS, sheet=13, more=(14, 15),
        image=default_image(),
        job=job_bytes(2, 2, PERFECTOR, perfector=True, order=BY_PLATES)),
    "job_prices_past_64_bits": comparison(
        CARD, ("1000000000000", "", ""), options=0, sheet=0, more=(4, 130),
        image=default_image(),
        job=job_bytes(8, 8, SHEETWISE, press_colours=1,
                      rates=(MOST_RATE,) * 5)),
    "paper_price_only": comparison(CARD, ("5000", "", ""), options=TEXTS,
                                   paper=paper_bytes(GSM, 0, 2000)),
    "paper_every_sheet": comparison(CARD, ("1000000", "5", "100"),
                                    every=True, options=TEXTS | NO_FIT,
                                    paper=paper_bytes(KIKU_KG, 1100, 3005)),
    "area_largest": comparison(CARD, (str(LARGEST_AREA_SHEETS), "", ""),
                               options=0, count=1, paper=paper_bytes()),
    "area_past_64_bits": comparison(
        CARD, (str(LARGEST_AREA_SHEETS + 1), "", ""), options=0, count=1,
        paper=paper_bytes(GSM, 1)),
    "weight_past_64_bits": comparison(
        CARD, ("1000000000000", "", ""), options=0, count=1,
        paper=paper_bytes(SHIROKU_KG, TOP_40, 0, weight_scale=2)),
    "price_past_64_bits": comparison(
        CARD, ("1000000000000", "", ""), options=0, count=1,
        paper=paper_bytes(GSM, 1000, TOP_40, price_scale=2)),
    "paper_past_128_bits": comparison(
        CARD, (str(LARGEST_AREA_SHEETS), "", ""), options=0, count=1,
        paper=paper_bytes(KIKU_KG, TOP_40, TOP_40, weight_scale=7,
                          price_scale=7)),
    "rows_paper_past_64_bits": comparison(
        CARD, (str(INT64_MAX), "", ""), options=TEXTS, sheet=0, more=(4,),
        paper=PAPER_90),
}


def optimum(s_tate, s_yoko, d_tate="3", d_yoko="3", k="15", kj="1",
            left="1", right="1", turned=False, orientations=0, budget=0,
            ban=0, sai=0, image=None):
    """One input of the optimum target (see optimum_target.cpp). budget is
    the index into its budgets: 0 the optimiser's default, 1 none at all
    (0), 2 one step, 3 a thousand, 4 a hundred thousand, 5 the
    comparison's, 6 unbounded, 7 the largest int64."""
    text = "\n".join([s_tate, s_yoko, d_tate, d_yoko, k, kj, left, right])
    flags = int(turned) | orientations << 1 | budget << 3
    data = text.encode("utf-8") + b"\n" + bytes([flags]) + struct.pack(
        "<bb", ban, sai)
    return data + (bytes(image) if image is not None else b"")


TYPED_ONLY = 1
TURNED_ONLY = 2


def small_sheet(across, down, sheet=0, catalogue=(1091, 788)):
    """The settings image that cuts sheet 0 (1091 x 788) down to across x
    down mm."""
    return with_adjust(default_image(), sheet, catalogue[0] - across,
                       catalogue[1] - down)


OPTIMUM = {
    # The card on 四六判 全紙: 142 in three blocks, whatever the switch.
    "card": optimum("55", "91"),
    "card_turned": optimum("55", "91", turned=True),
    "card_typed_only": optimum("55", "91", orientations=TYPED_ONLY),
    "card_turned_only": optimum("55", "91", orientations=TURNED_ONLY,
                                turned=True),
    # Every budget: two blocks at most past none, one step, a thousand.
    "card_budget_0": optimum("55", "91", budget=1),
    "card_budget_1": optimum("55", "91", budget=2),
    "card_budget_1000": optimum("55", "91", budget=3),
    "card_budget_100000": optimum("55", "91", budget=4),
    "card_comparison_budget": optimum("55", "91", budget=5),
    "card_unbounded": optimum("55", "91", budget=6),
    "card_largest_budget": optimum("55", "91", budget=7, turned=True),
    # Reductions change the answer: four blocks with the short side 10 less.
    "card_short_reduced": optimum("55", "91", image=with_adjust(
        default_image(), 0, 0, 10)),
    "card_long_reduced": optimum("55", "91", image=with_adjust(
        default_image(), 0, 10, 0)),
    # A square product is never mixed; nothing fits; an exact boundary.
    "square": optimum("55", "55", d_tate="1"),
    "no_fit": optimum("300", "300", sai=4),
    "boundary_147_8": optimum("37", "147.8", d_yoko="2.3", left="0.4",
                              right="16", ban=2, sai=3),
    # Past the budget: the best of two blocks, as typed and turned.
    "label_15_10": optimum("10", "15", ban=4),
    "label_15_10_unbounded": optimum("10", "15", ban=4, budget=6),
    "label_on_a_cut": optimum("10", "15", ban=4, sai=5, budget=6),
    # The card a tenth its size on a sheet of 109 x 78: lengths in tenths.
    "card_tenth_size": optimum("5.5", "9.1", d_tate="0.3", d_yoko="0.3",
                               k="1.5", kj="0.1", left="0.1", right="0.1",
                               image=small_sheet(109, 78)),
    # Small rooms, also searched in full by the checks: three and four
    # blocks, one orientation, two blocks at most, bleeds below 0.
    "small_three_blocks": optimum("2", "7", "0", "0", "0", "0", "0", "0",
                                  image=small_sheet(20, 15)),
    "small_four_blocks": optimum("2", "5", "0", "0", "0", "0", "0", "0",
                                 turned=True, image=small_sheet(23, 23)),
    "small_room": optimum("7", "5", "1", "1", "1", "1", "1", "1",
                          image=small_sheet(40, 30)),
    "small_room_turned_only": optimum("7", "5", "1", "1", "1", "1", "1", "1",
                                      orientations=TURNED_ONLY,
                                      image=small_sheet(40, 30)),
    "small_room_budget_0": optimum("7", "5", "1", "1", "1", "1", "1", "1",
                                   budget=1, image=small_sheet(40, 30)),
    "small_negative_bleed": optimum("9", "6", "-1", "-0.5", "2", "0", "-1",
                                    "3", image=small_sheet(50, 41)),
    # Finer digits than the hundredths, cut toward zero; 0.29 stays 29.
    "finer_digits": optimum("55.555", "91.0049", d_tate="2.999",
                            d_yoko="0.29", k="14.999", left="-0.005"),
    # A product smaller than a hundredth: pieces of bleed alone.
    "trim_zero": optimum("0.001", "0.004", d_tate="1", d_yoko="1", k="0",
                         kj="0", left="0", right="0",
                         image=small_sheet(12, 9)),
    # Out of range, too many by area, sheets made huge or negative.
    "out_of_range": optimum("55", "91", right="2e7"),
    "too_many": optimum("0.1", "0.1", "0", "0", "0", "0", "0", "0", ban=4),
    "huge_sheet": optimum("55", "91", image=with_adjust(
        default_image(), 0, -0x80000000, -0x80000000)),
    "negative_sheet": optimum("55", "91", image=with_adjust(
        default_image(), 0, 0x7FFFFFFF, 0x7FFFFFFF)),
    "one_long_row": optimum("1", "700", "0", "0", "0", "0", "0", "0",
                            image=with_adjust(default_image(), 0, -5000, 787)),
}


def preferences_text(copies="", spare_percent="", spare_sheets="",
                     sheet_grain="", product_grain="", weight="",
                     weight_unit="gsm", price_per_kg="", optimum="true",
                     hide_against_grain="false", show_no_fit="false",
                     series="四六判,Ｂ判,菊判,Ａ判,ハトロン判,Ｋ判,関西Ｋ判,Ｌ判,"
                            "Ｍ判,AB判",
                     geometry="", shop_file=""):
    """mironea.ini as the program writes it (PreferencesText); with the
    defaults, the text it writes for the defaults."""
    return "".join([
        "; ミロネア 用紙比較の入力（UTF-8）。空の値は未入力、読めない値は既定値になります。\n",
        "[comparison]\n",
        "; 部数、予備 %（小数1桁まで）、予備 枚\n",
        "copies=" + copies + "\n",
        "spare_percent=" + spare_percent + "\n",
        "spare_sheets=" + spare_sheets + "\n",
        "; 全紙の目: T（T目）、Y（Y目）または空（指定なし）\n",
        "sheet_grain=" + sheet_grain + "\n",
        "; 製品の目: height（天地に平行）、width（左右に平行）または空\n",
        "product_grain=" + product_grain + "\n",
        "; 坪量（g/m²）または連量（kg）と、その単位: gsm、shiroku-kg、kiku-kg\n",
        "weight=" + weight + "\n",
        "weight_unit=" + weight_unit + "\n",
        "; キロ単価（円/kg）\n",
        "price_per_kg=" + price_per_kg + "\n",
        "; チェックボックス: true または false\n",
        "optimum=" + optimum + "\n",
        "hide_against_grain=" + hide_against_grain + "\n",
        "show_no_fit=" + show_no_fit + "\n",
        "; 表示する判（カンマ区切り）\n",
        "series=" + series + "\n",
        "; ウィンドウの位置と大きさ\n",
        "geometry=" + geometry + "\n",
        "[shop]\n",
        "; 印刷機と用紙のファイル（空は data と同じフォルダの shop.ini）\n",
        "file=" + shop_file + "\n",
    ]).encode("utf-8")


EVERY_KEY = dict(copies="5000", spare_percent="3.5", spare_sheets="10",
                 sheet_grain="T", product_grain="height", weight="90",
                 weight_unit="shiroku-kg", price_per_kg="200.5",
                 optimum="false", hide_against_grain="true",
                 show_no_fit="true", series="四六判,菊判,AB判",
                 geometry="AdnQywADAAAAAAJEAAAAtAAABTsAAAOrAAACRAAAANMAAAU7"
                          "AAADqwAAAAAAAAAAB4AAAAJEAAAA0wAABTsAAAOr",
                 shop_file="//server/共有/shop.ini")

PREFERENCES = {
    "default": preferences_text(),
    "every_key": preferences_text(**EVERY_KEY),
    # As a hand in a text editor on Windows leaves it: a byte-order mark,
    # CR LF, comments of both kinds, blanks, another section, keys out of
    # order and repeated, the old name of 最適面付で計算, full-width and
    # separated figures.
    "crlf_comments": (
        "\ufeff# 工場共通の設定\r\n"
        "[window]\r\n"
        "copies=1\r\n"
        "\r\n"
        "[comparison]\r\n"
        "  ; 部数\r\n"
        "copies = １２，０００   ; 年賀状\r\n"
        "\tspare_percent=\t２．５\r\n"
        "spare_sheets=0\r\n"
        "sheet_grain=Y\r\n"
        "product_grain=width\r\n"
        "weight=104.7\r\n"
        "price_per_kg=1,234\r\n"
        "use_optimum=0\r\n"
        "series=四六判, Ｋ判 ,関西Ｋ判,\r\n"
        "copies=3,000\r\n"
        "[other]\r\n"
        "sheet_grain=T\r\n").encode("utf-8"),
    # Damaged: values no field takes, unknown names and keys, a second
    # point, a short group, figures past 64 bits, a section never closed,
    # a cut-off last line and stray bytes.
    "damaged": (
        "[comparison]\n"
        "copies=1,00\n"
        "spare_percent=3.55\n"
        "spare_sheets=9223372036854775808\n"
        "sheet_grain=t\n"
        "product_grain=縦\n"
        "weight=922337203685477580.8\n"
        "weight_unit=kg\n"
        "price_per_kg=1..2\n"
        "optimum=yes\n"
        "hide_against_grain=TRUE\n"
        "show_no_fit=\n"
        "series=四六判,Ｘ判\n"
        "geometry=AdnQ y!\n"
        "colour=red\n"
        "=5000\n"
        "[comparison\n"
        "copies=7\n"
        "[comparison]\n"
        "copies=12\xef\xbc").encode("utf-8") + b"\xff\xfe\x00\r",
    "empty": b"",
}

SHOP_HEADER = (
    "; ミロネア 印刷機と用紙（UTF-8）。寸法は 長辺x短辺（mm の整数）、"
    "余白は mm（小数1桁まで）。\n")

SHOP = {
    # The README's example.
    "example": (
        "[press 菊全4色機]\n"
        "max=939x636        ; the largest sheet it takes, long x short (mm)\n"
        "min=400x300        ; the smallest, optional\n"
        "gripper=10         ; クワエ (mm); required\n"
        "tail=5\n"
        "left=5\n"
        "right=5\n"
        "colours=4\n"
        "perfector=false\n"
        "\n"
        "[sheet 四六半才]\n"
        "size=788x546\n"
        "whole=1091x788\n"
        "per_whole=2\n"
        "basis=shiroku\n"
        "grain=T\n").encode("utf-8"),
    # As the program writes two presses and three sheets: every key, the
    # defaults, decimals and the bounds.
    "written": (
        SHOP_HEADER +
        "\n[press 菊半機]\nmax=636x469\nmin=\ngripper=10\ntail=1\n"
        "left=1\nright=1\ncolours=4\nperfector=false\n"
        "\n[press 四六全 両面機]\nmax=1100x800\nmin=500x350\n"
        "gripper=12.5\ntail=0\nleft=3000\nright=0.7\ncolours=99\n"
        "perfector=true\nplate=3000\nsetup=5000\nsetup_sheets=1000\n"
        "per_thousand=1200\ncutting=800\ncharge_spares=false\n"
        "\n[sheet 特寸 A]\nsize=500x350\nwhole=1000x700\nper_whole=4\n"
        "basis=kiku\ngrain=Y\n"
        "\n[sheet 特寸 B]\nsize=3000x1\nwhole=3000x3000\n"
        "per_whole=3000\nbasis=a\ngrain=\n"
        "\n[sheet 特寸 C]\nsize=1x1\nwhole=1x1\nper_whole=1\nbasis=b\n"
        "grain=T\n").encode("utf-8"),
    # As an editor on Windows leaves it: a byte-order mark, CR LF, blanks,
    # other separators, sides in either order.
    "crlf": (
        "\ufeff# 工場の印刷機\r\n"
        "[ press  菊全機 ]\r\n"
        " max = 636 × 939 \r\n"
        "gripper=10.0\r\n"
        "perfector=1\r\n"
        "\r\n"
        "[sheet 半才]\r\n"
        "size=546X788\r\n"
        "whole = 788x1091 ; T目で購入\r\n").encode("utf-8"),
    # Damaged: required keys missing or unreadable, values out of range,
    # a minimum above the maximum, duplicates, unknown sections and keys,
    # stray lines, a header never closed, names of bad bytes, a cut-off
    # last line.
    "damaged": (
        "stray=1\n"
        "[press 一]\nmax=939x\ngripper=10\n"
        "[press 二]\nmax=939x636\n"
        "[press 三]\nmax=939x636\ngripper=-1\n"
        "[press 四]\nmax=939x636\ngripper=10\nmin=940x300\ntail=10.55\n"
        "left=3000.1\nright=99999999999999999999\ncolours=0\n"
        "perfector=yes\ncolour=4\nmax=1x1\nno equals\n"
        "[press 四]\nmax=1x1\ngripper=1\n"
        "[press ]\nmax=1x1\ngripper=1\n"
        "[rates]\nink=3\n"
        "[sheet 五]\nsize=0x636\n"
        "[sheet 六]\nsize=788x546\nwhole=1091x545\nper_whole=9\n"
        "basis=shiroku-kg\ngrain=t\n"
        "[sheet 七\nsize=1x1\n"
        "[sheet 八]\nsize=3001x1\n"
        "[sheet 九]\nsize=788x5").encode("utf-8") +
        b"\n[sheet \xe8\x8f]\nsize=1x1\n[press \xc2\x85]\n\xff\xfe\x00\r",
    "empty": b"",
}


def write(folder, seeds):
    folder = os.path.join(HERE, folder)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, "seed_" + name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("corpus/fields", FIELDS)
    write("corpus/data", DATA)
    write("corpus/comparison", COMPARISON)
    write("corpus/optimum", OPTIMUM)
    write("corpus/preferences", PREFERENCES)
    write("corpus/shop", SHOP)
    write("large/fields", LARGE_FIELDS)
