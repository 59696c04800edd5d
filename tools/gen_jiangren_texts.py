#!/usr/bin/env python3
"""Writes resources/program/resources/JiangRen.txt, the analysis texts of the first small
method (小六壬一): ten sections, each a line with its name in brackets, its rows one per
line, and "[end]"; GBK with CR LF lines. Lines outside the sections are not read by the
program, so the file opens with a banner there.

Input: the attribute table below (palaces, spirits, kin, stars) and the phrases written
for it. Every row is composed from the attributes of what it speaks about, and the script
refuses to write when a row contradicts them (a fast palace called slow, a warning spirit
without a warning, a spirit's force that the two elements strengthen called steady or
weak, a row that does not open as the program expects).

Usage: python3 tools/gen_jiangren_texts.py > resources/program/resources/JiangRen.txt
       python3 tools/gen_jiangren_texts.py --check resources/program/resources/JiangRen.txt
"""
import sys

ELEMENTS = ["水", "木", "火", "土", "金"]           # program numbering: 水 0 .. 金 4
DIRECTION = {0: "北方", 1: "东方", 2: "南方", 3: "中央", 4: "西方"}


def generates(a, b):
    """True when element a generates element b (水生木, 木生火, 火生土, 土生金, 金生水)."""
    return (a + 1) % 5 == b


def overcomes(a, b):
    """True when element a overcomes element b (水克火, 火克金, 金克木, 木克土, 土克水)."""
    return (a + 2) % 5 == b


# ---- the attribute table ----

# Palaces in program order (大安 0 .. 空亡 5). `element` is the palace element the program
# draws with; `direction` follows from it. `good` is the palace's lucky or unlucky nature;
# `pace` is how fast matters move in it (None where speed is not its point).
PALACES = [
    dict(name="大安", element=1, good=True, pace=None,
         topic="安稳平静",
         define="主安稳平静。所问之事根基稳当，宜守成不宜冒进，失物多在近处，出门的人尚未动身",
         start="起头平稳，根基牢靠", end="结果安定，可以放心",
         advice="守住现状为上，不必另起炉灶",
         self="做人踏实，行事稳当", person="性情稳重，彼此相处安稳", affair="平稳长久，细水长流"),
    dict(name="留连", element=2, good=False, pace="slow",
         topic="拖延反复",
         define="主拖延与纠缠。事情一波三折，进展迟缓，约定容易变卦，等人等信都要多些耐心",
         start="起头就有牵绊，迟迟难以展开", end="后面拖延反复，一时难有定论",
         advice="不要催逼，给事情留些时间",
         self="遇事犹豫，主意常变", person="性子犹豫，关系时近时远", affair="起伏反复，要经历几番波折"),
    dict(name="速喜", element=3, good=True, pace="fast",
         topic="喜讯速至",
         define="主喜事临门、消息迅速。所求之事来得快，宜趁早行动，等人将到，等信即至",
         start="起头有喜，来势很快", end="很快见到喜讯",
         advice="抓住时机，及早去办",
         self="为人爽快，行动利落", person="性情爽快开朗，相处多有欢喜", affair="机会来得快，常有意外之喜"),
    dict(name="赤口", element=4, good=False, pace=None,
         topic="口舌争执",
         define="主口舌是非。容易与人争执、招惹官非，也要留意刀伤和惊吓，说话办事宜收敛",
         start="起头就有口角争执", end="结局易生是非争吵",
         advice="少说多做，避开冲突",
         self="性子刚直，说话容易得罪人", person="脾气急躁，言语容易冲撞", affair="常因争执而受损，宜避开是非"),
    dict(name="小吉", element=0, good=True, pace=None,
         topic="和合顺遂",
         define="主和合顺遂。所谋之事能得人帮衬，虽非大富大贵，却稳中有得，出行、求人都较顺利",
         start="起头和顺，有人相帮", end="结果和合，小有所得",
         advice="顺势而为，可以进取",
         self="待人和善，处事有分寸", person="温和体贴，相处和睦", affair="顺遂有得，逐步上升"),
    dict(name="空亡", element=3, good=False, pace=None,
         topic="虚耗落空",
         define="主虚耗落空。所求多半无果，消息不实，失物难寻；此时宜静守，不宜投入重本",
         start="起头虚浮，难有实底", end="结果容易落空",
         advice="不要投入太多，静待时机",
         self="想法多而落实少", person="缘分较薄，聚少离多", affair="虚多实少，难以积累"),
]

# The six spirits in program order (玄武 0 .. 白虎 5) with their elements as the program
# holds them. `warn` marks the spirits whose every row must read as a warning.
SPIRITS = [
    dict(name="玄武", element=0, good=False, warn=True, short="暗耗",
         define="主暗昧、隐私和失盗。遇到它要提防欺瞒暗算，钱物证件要看管好，暗中进行的事也容易走漏",
         in_good="{topic}的表面之下藏着暗耗，要提防有人暗中做手脚",
         in_bad="{topic}又逢暗昧之神，损失多在暗处，务必提防欺瞒与失窃",
         advice="凡事留个心眼，防人之心不可无",
         guard="提防小人和失财"),
    dict(name="青龙", element=1, good=True, warn=False, short="喜庆",
         define="主喜庆、财帛与贵人。遇到它多有好事，求财、婚姻、升迁都有助力，是六神中最吉的一位",
         in_good="吉神落在吉宫，{topic}之中更添喜庆财帛，可以放手去办",
         in_bad="吉神落在凶宫，{topic}的势头被青龙减轻，仍有转圜的余地",
         advice="吉神相助，宜主动去办"),
    dict(name="朱雀", element=2, good=False, warn=False, short="口舌",
         define="主口舌、文书与消息。遇到它常有信息往来或争论，写字签约之事要仔细，说话须防得罪人",
         in_good="{topic}之中夹着口舌文书，好消息要落在纸面上才算数",
         in_bad="{topic}再遇朱雀，争论容易升级，签字说话都要谨慎",
         advice="言语文字多加斟酌",
         guard="谨言慎行"),
    dict(name="勾陈", element=3, good=False, warn=False, short="牵连",
         define="主牵连、田土与官讼。遇到它事情容易被人事牵扯，纠缠难断，办事宜把手续理清",
         in_good="{topic}之外有人事牵扯，成事之后还要费心料理手续",
         in_bad="{topic}又被牵连纠缠，事情难以脱身，宜把来龙去脉理清",
         advice="办事按部就班，手续齐全",
         guard="少揽闲事、理清手续"),
    dict(name="螣蛇", element=3, good=False, warn=False, short="惊扰",
         define="主虚惊、怪异与反复。遇到它多有惊扰和怪梦，心神不宁，也要防被人缠绕诱骗",
         in_good="{topic}里会有一场虚惊，不必慌乱，定下心来照常去办",
         in_bad="{topic}再加惊扰怪异，心神难安，防被人缠绕或诱骗",
         advice="定下心神，不必自扰",
         guard="放宽心胸、少疑多定"),
    dict(name="白虎", element=4, good=False, warn=True, short="凶险",
         define="主伤灾、疾病与凶险。遇到它要小心身体和出行安全，防血光、争斗和丧事，重大决定宜暂缓",
         in_good="{topic}也挡不住白虎的凶气，要小心身体与出行安全",
         in_bad="{topic}遇上凶神，凶险加重，须防伤病、争斗和血光之灾",
         advice="行事务求稳妥，宁慢勿险",
         guard="小心身体、避开危险的场合"),
]

# The kin in program order (自身 0 .. 父母 5). `stands` is what the kin stands for in a
# lesson (the matter asked about) and `person` in a personal chart (a part of one's life);
# every row about a kin speaks of one of these.
KIN = [
    dict(name="自身", stands=["自己", "本人"], person="本人",
         p_good="一生少有大起落", p_bad="凡事要多靠自己努力"),
    dict(name="兄弟", stands=["兄弟", "姐妹", "朋友", "同辈"], person="兄弟姐妹",
         p_good="可得兄弟朋友之助", p_bad="不宜与兄弟朋友合伙"),
    dict(name="子孙", stands=["子女", "晚辈", "小孩", "求子"], person="子女",
         p_good="晚年可享子女之福", p_bad="对子女要多花心思"),
    dict(name="妻财", stands=["钱", "财", "妻", "婚"], person="财运与婚缘",
         p_good="一生衣食不缺", p_bad="理财宜保守，不可冒险"),
    dict(name="官鬼", stands=["工作", "事业", "官", "公事", "求职", "疾病", "丈夫", "夫君"], person="事业",
         p_good="事业可望有成", p_bad="事业路上多阻碍，宜稳扎稳打"),
    dict(name="父母", stands=["父母", "长辈", "文书", "房", "证件", "录取"], person="父母长辈",
         p_good="能得长辈庇荫", p_bad="难以依靠长辈，早年较辛苦"),
]
PEOPLE_KIN = {0, 1, 2, 5}   # kin that are persons; 妻财 and 官鬼 read as affairs

# The stars in program order (木星 0 .. 天空 5); None: 天空 has no element.
STARS = [
    dict(name="木星", element=1, define="主生长与仁和，所临之处有发展、向上的气象，利于开创和学习"),
    dict(name="火星", element=2, define="主光明与急躁，所临之处事情来得热烈，也容易因性急生变，宜冷静处置"),
    dict(name="土星", element=3, define="主厚重与守信，所临之处事态稳定，利于置产和守成，只是变化较少"),
    dict(name="金星", element=4, define="主刚断与肃杀，所临之处决断有力，也易有伤损争斗，行事宜留余地"),
    dict(name="水星", element=0, define="主智慧与流动，所临之处多有变通和往来，利于出行与交流，也防反复"),
    dict(name="天空", element=None, define="主虚空，所临之处好事容易成空，坏事也容易化解，要看同宫神将的吉凶而定"),
]

# The spirit over the kin in a lesson (LESSON_SHEN_QIN) and in a personal chart
# (PERSON_SHEN_QIN): [spirit][kin].
LESSON_SHEN_QIN = [
    ["自己容易被人蒙蔽，要提防受骗，随身财物看紧", "朋友之间藏有私心，合伙钱财要防被骗",
     "子女晚辈有事瞒着你，要多加留意", "钱财容易暗中流失，防骗防盗",
     "工作中防小人暗算，女方问婚姻防对方有所隐瞒", "文书证件防遗失，房屋契约防有隐患"],
    ["自己运势正旺，所求多能如愿", "朋友同辈肯出力相助，合作有喜",
     "子女晚辈有喜，福气渐增，烦忧得解", "财运亨通，进财顺利，男方问婚姻亦有喜",
     "事业有升迁之喜，求职求官顺利", "长辈关照，文书、房产之事顺利"],
    ["自己容易卷入口舌，也可能收到要紧的消息", "与朋友同辈之间易起争论，传话要谨慎",
     "子女有考试、文书上的消息，也防顶撞争吵", "钱财上有口舌纠纷，账目合同要写清",
     "公事文书繁多，防官非口舌", "文书消息往来频繁，考试、合同有音讯"],
    ["自己被杂事缠身，一时抽不开身", "被朋友的事牵连，借贷担保要小心",
     "子女之事牵扯多，管教要费心", "钱款被拖住或卷入纠葛，一时难以到手",
     "官司纠缠难断，公事迟迟未了", "房屋田土或手续上有纠缠"],
    ["自己心神不宁，多疑多虑", "朋友之间有猜疑，关系时好时坏",
     "小孩易受惊吓，夜里睡不安稳", "财来财去不安稳，谨防虚假的生财门路",
     "工作上虚惊不断，压力多是自己想出来的", "为长辈担惊受怕，文书之事反复"],
    ["自己要当心身体和安全，防意外伤损", "兄弟朋友有伤病之忧，也防因朋友破财",
     "子女晚辈要防病痛和磕碰", "要防破财损物，投资宜保守",
     "官鬼逢白虎最凶，防疾病加重和官非", "长辈要注意健康，车辆房屋防损坏"],
]
PERSON_SHEN_QIN = [
    ["本人心思深藏，不轻易示人，也要防被人算计", "兄弟朋友中有人不够坦诚，钱财往来要防",
     "子女心思多，不爱与家人交心，要多留意沟通", "钱财容易暗中流失，男命也要防婚姻里有隐瞒",
     "事业上防小人暗算，女命要防丈夫有事相瞒", "与父母交流不多，家中文书证件要妥善保管，防有遗失"],
    ["本人福气好，一生多遇贵人，做事易得成全", "兄弟朋友多情义，关键时刻肯帮忙",
     "子女聪明有出息，是晚年的福气", "一生财运不错，男命多得贤妻相助",
     "事业运旺，有升迁之望，女命夫君体面", "父母慈爱，能得长辈家业庇荫"],
    ["本人口才好，善于表达，但言多易招是非", "与兄弟朋友之间口舌较多，宜互相体谅",
     "子女口齿伶俐，读书考试有文运，只是爱顶嘴", "钱财常伴口舌，买卖靠口才，账目要清楚",
     "适合与文字、口才相关的职业，防官非口舌", "父母看重读书，家中常有文书往来，也爱唠叨"],
    ["本人责任心重，常被琐事牵住手脚", "常被兄弟朋友的事情牵连，担保借贷须慎重",
     "为子女操心较多，养育要费不少精力", "钱财多被拖欠或压在田土房产上，周转不灵",
     "工作中人事纠缠多，易惹官司", "父母长辈之事需要多费心，房产手续繁杂"],
    ["本人心思细腻敏感，容易多疑多梦", "兄弟朋友之间猜疑多，关系忽冷忽热",
     "子女幼时易受惊吓，夜里多哭闹", "财来财去起伏大，谨防虚假的发财门路",
     "事业起伏不定，常为工作担惊受怕", "常为父母长辈的事担惊受怕"],
    ["本人性格刚烈，一生要留意伤病，防意外", "兄弟姐妹要防伤病灾厄，彼此也防因争利伤了和气",
     "子女要当心磕碰与病痛，出行注意安全", "理财要防大起大落，男命宜多关心妻子健康",
     "官鬼逢白虎，事业风险大，防官非和疾病", "父母长辈要注意身体，防伤病"],
]

# The kin in the palace of a lesson: [kin][palace].
LESSON_QIN_GONG = [
    ["自己处境安稳，心态平和，眼下不必急于变动", "自己被事情拖住，想走走不开，想办办不成",
     "自己很快会有好消息，心情转好", "自己容易与人争执，言多必失",
     "自己做事顺手，能得到旁人帮衬", "自己心里没底，所想多半难以落实"],
    ["朋友同辈关系稳定，彼此相安", "朋友答应的事迟迟不兑现",
     "朋友很快带来助力或喜讯", "与朋友同辈之间易生口角，合伙防争利",
     "朋友同辈和睦，合作顺利", "指望朋友帮忙多半落空"],
    ["子女晚辈平安，无需挂念", "子女的事一拖再拖，难以了结",
     "子女晚辈有喜讯，来得很快", "与子女晚辈易起冲突，防顶嘴争吵",
     "子女孝顺听话，晚辈有所成就", "对子女的期望难以实现，求子不易"],
    ["钱财稳定，守住本金即可小有所得", "钱款拖欠，回笼缓慢",
     "进财很快，生意有意外之喜", "因钱财起争执，防口角官非",
     "求财顺利，能有稳当的收入", "求财落空，谨防投入打了水漂"],
    ["工作安稳，职位不动", "公事迟迟不决，求职一时没有回音",
     "求职求官很快有好消息", "工作中是非多，防与上司同事冲突，或有官司",
     "事业顺遂，能得上司赏识", "求职求官难成，官司多半不了了之"],
    ["长辈平安，房产文书稳妥", "文书手续办理缓慢，长辈之事难有定论",
     "文书、录取或房产很快有好消息", "与长辈意见不合，文书合同防有争议",
     "长辈关照，文书顺利通过", "文书消息不实，房产契约防落空"],
]

# How the palace's element bears on the spirit's nature in a lesson: True where the nature
# grows, False where it is spent or held down. A palace of the spirit's own element backs
# it as its own force does, so the matter grows there as in a generating palace.
LESSON_RELATIONS = {
    "same": True,
    "palace_generates": True,
    "spirit_overcomes": True,
    "spirit_generates": False,
    "palace_overcomes": False,
}
# The sentence on the spirit's force says which way it goes, and never the other; a force
# that grows is not called steady either.
STRONGER_WORDS = ["更强", "更加", "上风"]
WEAKER_WORDS = ["稍弱", "折扣"]
STEADY_WORDS = ["平稳"]

# Words that contradict a palace's pace; a row or phrase that speaks for the palace must
# not use them.
SLOW_WORDS = ["慢", "迟", "拖", "缓", "等待", "耐心"]
FAST_WORDS = ["很快", "迅速", "立即", "马上", "来得快"]
WARNING_WORDS = ["防", "小心", "当心", "留意", "谨慎", "注意"]


# ---- composing the rows ----

def el(i):
    return ELEMENTS[i]


def relation_ri_shi(d, s):
    """How the 日 palace's element stands to the 时 palace's."""
    a, b = PALACES[d]["element"], PALACES[s]["element"]
    if a == b:
        return f"两宫同属{el(a)}，内外一致，事情按本来的样子发展"
    if generates(a, b):
        return f"{el(a)}生{el(b)}，要靠自己多付出才有结果"
    if generates(b, a):
        return f"{el(b)}生{el(a)}，会有外来的力量相助"
    if overcomes(a, b):
        return f"{el(a)}克{el(b)}，费些力气能够掌控局面"
    return f"{el(b)}克{el(a)}，外来的压力不小，不宜硬拼"


def verdict_ri_shi(d, s):
    good_d, good_s = PALACES[d]["good"], PALACES[s]["good"]
    if good_d and good_s:
        return "前后都顺，所谋可成"
    if good_d:
        return "先顺后难，收尾时要多加小心"
    if good_s:
        return "先难后易，坚持下去终有转机"
    return "前后都有阻碍，宜暂缓图之"


def row_ri_shi(d, s):
    head = PALACES[d]["name"] + "加" + PALACES[s]["name"]
    if d == s:
        return head
    return (f"{head}，{PALACES[d]['start']}，{PALACES[s]['end']}。"
            f"{verdict_ri_shi(d, s)}；{relation_ri_shi(d, s)}。")


def lesson_relation(se, pe):
    """How the palace's element stands to the spirit's: a key of LESSON_RELATIONS."""
    if se == pe:
        return "same"
    if generates(pe, se):
        return "palace_generates"
    if generates(se, pe):
        return "spirit_generates"
    if overcomes(pe, se):
        return "palace_overcomes"
    return "spirit_overcomes"


def strength_lesson(sp, p):
    """The spirit's force in the palace, from the two elements (lessons)."""
    se, pe = SPIRITS[sp]["element"], PALACES[p]["element"]
    name, short = SPIRITS[sp]["name"], SPIRITS[sp]["short"]
    return {
        "same": f"神与宫同属{el(se)}，同气相助，{short}的力量更强",
        "palace_generates": f"{el(pe)}生{el(se)}，{name}得宫气扶助，{short}更加明显",
        "spirit_generates": f"{el(se)}生{el(pe)}，{name}之力泄入宫中，{short}稍弱",
        "palace_overcomes": f"{el(pe)}克{el(se)}，{name}受本宫制约，{short}打了折扣",
        "spirit_overcomes": f"{el(se)}克{el(pe)}，{name}制住本宫，{short}占了上风",
    }[lesson_relation(se, pe)]


def strength_person(sp, p):
    """The spirit's force in the palace, from the two elements (personal charts)."""
    se, pe = SPIRITS[sp]["element"], PALACES[p]["element"]
    name, short, pname = SPIRITS[sp]["name"], SPIRITS[sp]["short"], PALACES[p]["name"]
    if se == pe:
        return "神宫同气，这种影响会伴随多年"
    if generates(pe, se):
        return f"宫气生扶{name}，这种影响较为持久"
    if generates(se, pe):
        # A lucky spirit feeding an unlucky palace spends its help there instead of easing it.
        if SPIRITS[sp]["good"] and not PALACES[p]["good"]:
            return f"{name}的吉气泄入本宫，化解之力稍弱"
        return f"{name}生助本宫，{pname}的本色更加鲜明"
    if overcomes(pe, se):
        return f"{name}受本宫制约，影响有限"
    return f"{name}压过本宫，{short}的一面更为突出"


def row_shen_di(sp, p):
    s, g = SPIRITS[sp], PALACES[p]
    text = (s["in_good"] if g["good"] else s["in_bad"]).format(topic=g["topic"])
    return f"{s['name']}临{g['name']}，{text}。{strength_lesson(sp, p)}。"


def row_shen_qin(sp, k):
    s = SPIRITS[sp]
    return f"{s['name']}临{KIN[k]['name']}，{LESSON_SHEN_QIN[sp][k]}。{s['advice']}。"


def row_qin_di(k, p):
    return f"{KIN[k]['name']}临{PALACES[p]['name']}，{LESSON_QIN_GONG[k][p]}。{PALACES[p]['advice']}。"


def row_m_qin_di(k, p):
    kin, g = KIN[k], PALACES[p]
    trait = g["self"] if k == 0 else g["person"] if k in PEOPLE_KIN else g["affair"]
    note = kin["p_good"] if g["good"] else kin["p_bad"]
    return f"{kin['name']}临{g['name']}，{kin['person']}{trait}，{note}。"


def row_m_shen_qin(sp, k):
    return f"{SPIRITS[sp]['name']}临{KIN[k]['name']}，{PERSON_SHEN_QIN[sp][k]}。"


def row_m_shen_di(sp, p):
    s, g = SPIRITS[sp], PALACES[p]
    if s["good"]:
        body = (f"命中喜庆与{g['topic']}相合，一生多得顺境" if g["good"]
                else f"吉神可化解{g['topic']}，遇事终有贵人相帮")
    else:
        body = (f"{g['topic']}之中藏着{s['short']}，顺境里也要{s['guard']}" if g["good"]
                else f"{g['topic']}又逢{s['name']}，一生要{s['guard']}")
    return f"{s['name']}临{g['name']}，{body}。{strength_person(sp, p)}。"


def sections():
    """The ten sections in file order, each (name, rows, subjects): subjects gives for every
    row the (spirit, palace, kin) it speaks about, None where a row is not about one."""
    r6 = range(6)
    return [
        ("DiShen_Def",
         [f"{g['name']}属{el(g['element'])}，位在{DIRECTION[g['element']]}，{g['define']}。" for g in PALACES],
         [(None, p, None) for p in r6]),
        ("DiShen_RiShi", [row_ri_shi(d, s) for d in r6 for s in r6], None),
        ("LiuShenDef", [f"{s['name']}:属{el(s['element'])}，{s['define']}。" for s in SPIRITS],
         [(sp, None, None) for sp in r6]),
        ("LiuShen_Di", [row_shen_di(sp, p) for sp in r6 for p in r6], [(sp, p, None) for sp in r6 for p in r6]),
        ("LiuShen_Qin", [row_shen_qin(sp, k) for sp in r6 for k in r6], [(sp, None, k) for sp in r6 for k in r6]),
        ("FiveStar_Def",
         [f"{t['name']}" + (f"属{el(t['element'])}" if t["element"] is not None else "不属五行") + f"，{t['define']}。"
          for t in STARS], None),
        ("Qin_DiShen", [row_qin_di(k, p) for k in r6 for p in r6], [(None, p, k) for k in r6 for p in r6]),
        ("M_Qin_DiShen", [row_m_qin_di(k, p) for k in r6 for p in r6], [(None, p, k) for k in r6 for p in r6]),
        ("M_Shen_Qin", [row_m_shen_qin(sp, k) for sp in r6 for k in r6], [(sp, None, k) for sp in r6 for k in r6]),
        ("M_Shen_DiShen", [row_m_shen_di(sp, p) for sp in r6 for p in r6], [(sp, p, None) for sp in r6 for p in r6]),
    ]


# ---- checks against the attributes ----

def check(secs):
    problems = []

    def fail(sec, i, why):
        problems.append(f"{sec} row {i}: {why}")

    counts = [6, 36, 6, 36, 36, 6, 36, 36, 36, 36]
    for (name, rows, _), want in zip(secs, counts):
        if len(rows) != want:
            fail(name, "-", f"{len(rows)} rows, want {want}")
        if len(set(rows)) != len(rows):
            fail(name, "-", "rows repeat")
        for i, r in enumerate(rows):
            if "\r" in r or "\n" in r or r != r.strip() or (r.startswith("[") and r.endswith("]")):
                fail(name, i, "not a single plain line")

    # Fragments speak for one palace: its pace decides which words it may use.
    for g in PALACES:
        words = {"fast": SLOW_WORDS, "slow": FAST_WORDS}.get(g["pace"], [])
        for key in ("topic", "define", "start", "end", "advice", "person", "affair"):
            for w in words:
                if w in g[key]:
                    problems.append(f"palace {g['name']} {key}: '{w}' contradicts its pace")
    for s in SPIRITS:
        for key in ("in_good", "in_bad", "short", "guard"):
            for w in SLOW_WORDS:
                if key in s and w in s[key]:
                    problems.append(f"spirit {s['name']} {key}: '{w}' would slow every palace it meets")

    # Rows about one palace keep its pace; rows about a warning spirit warn; rows about a
    # kin speak of what the kin stands for (after the opening that names it).
    for name, rows, subjects in secs:
        if subjects is None:
            continue
        for i, (r, (sp, p, k)) in enumerate(zip(rows, subjects)):
            if p is not None and PALACES[p]["pace"] == "fast":
                for w in SLOW_WORDS:
                    if w in r:
                        fail(name, i, f"calls {PALACES[p]['name']} slow ('{w}')")
            if sp is not None and SPIRITS[sp]["warn"] and not any(w in r for w in WARNING_WORDS):
                fail(name, i, f"a {SPIRITS[sp]['name']} row without a warning")
            body = r.split("，", 1)[-1]
            if k is not None and not any(w in body for w in KIN[k]["stands"] + [KIN[k]["person"]]):
                fail(name, i, f"does not speak of what {KIN[k]['name']} stands for")

    by = {name: rows for name, rows, _ in secs}
    for d in range(6):
        for s in range(6):
            r = by["DiShen_RiShi"][d * 6 + s]
            head = PALACES[d]["name"] + "加" + PALACES[s]["name"]
            if not r.startswith(head) or (d == s) != (r == head):
                fail("DiShen_RiShi", d * 6 + s, "opening")
    for sp in range(6):
        if not by["LiuShenDef"][sp].startswith(SPIRITS[sp]["name"] + ":"):
            fail("LiuShenDef", sp, "opening")
        for p in range(6):
            row = by["LiuShen_Di"][sp * 6 + p]
            if not row.startswith(SPIRITS[sp]["name"] + "临" + PALACES[p]["name"]):
                fail("LiuShen_Di", sp * 6 + p, "opening")
            # The last sentence weighs the spirit's force in the palace.
            force = row.rstrip("。").rsplit("。", 1)[-1]
            relation = lesson_relation(SPIRITS[sp]["element"], PALACES[p]["element"])
            want, against = ((STRONGER_WORDS, WEAKER_WORDS + STEADY_WORDS) if LESSON_RELATIONS[relation]
                             else (WEAKER_WORDS, STRONGER_WORDS))
            if not any(w in force for w in want) or any(w in force for w in against):
                grows = "grows" if LESSON_RELATIONS[relation] else "does not grow"
                fail("LiuShen_Di", sp * 6 + p, f"the spirit's force {grows} ({relation}): '{force}'")
    return problems


def render(secs):
    lines = [
        "Analysis texts of the first small method (GBK, CR LF): ten sections, one row per line.",
        "Generated by tools/gen_jiangren_texts.py from its own attribute table; do not edit by hand.",
        "Regenerate with: python3 tools/gen_jiangren_texts.py > resources/program/resources/JiangRen.txt",
        "",
    ]
    for name, rows, _ in secs:
        lines.append(f"[{name}]")
        lines.extend(rows)
        lines.append("[end]")
        lines.append("")
    return "\r\n".join(lines).encode("gbk")


def main(argv):
    secs = sections()
    problems = check(secs)
    if problems:
        sys.stderr.write("\n".join(problems) + "\n")
        return 1
    data = render(secs)
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], "rb") as f:
            if f.read() != data:
                sys.stderr.write(f"{argv[2]} differs from the generator's output; regenerate it\n")
                return 1
        return 0
    if len(argv) != 1:
        sys.stderr.write(__doc__)
        return 2
    sys.stdout.buffer.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
