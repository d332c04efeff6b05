#!/usr/bin/env python3
# Writes the level screens (start screen, crowd slider, coin counter, result screen, settings) into
# a level scene file, as scene objects with ids from 1000 up: the objects it wrote before are
# replaced, every other object is kept. Usage: tests/screens/make_screens.py [content/levelN.json ...]
# (default: every content/levelN.json)
import glob, json, sys, os
# The crowd slider's controller reads the level's goal from a ConfigsHandler: it is written only into
# levels that have one (or when WITH_SLIDER=1 says so).
WITH_SLIDER=os.environ.get("WITH_SLIDER")=="1"
# Builds the UI screens of a level as scene objects (ids from 1000 up).
WHITE=[1,1,1,1]; DARK=[0.13,0.15,0.24,1]; GOLD=[1.0,0.78,0.16,1]; ORANGE=[1.0,0.55,0.12,1]
GREEN=[0.22,0.76,0.33,1]; BLUE=[0.22,0.52,0.96,1]; GREY=[0.55,0.58,0.66,1]; SHADE=[0.06,0.08,0.14,0.55]
class B:
    def __init__(s): s.objs=[]; s.next=1000
    def id(s):
        s.next+=1; return s.next
    def obj(s,name,parent=None,active=True,rect=None,comps=()):
        o={"id":s.id(),"name":name}
        if parent: o["parent"]=parent["id"]
        if not active: o["active"]=False
        cs=[]
        if rect:
            amin,amax,pivot,pos,size=rect
            cs.append({"id":s.id(),"type":"UiRect","fields":{"AnchorMin":amin,"AnchorMax":amax,"Pivot":pivot,"Position":pos,"Size":size}})
        for t,f in comps:
            cs.append({"id":s.id(),"type":t,"fields":f})
        o["components"]=cs; s.objs.append(o); return o
    def comp(s,o,t): return next(c["id"] for c in o["components"] if c["type"]==t)
def centre(pos,size): return ([.5,.5],[.5,.5],[.5,.5],pos,size)
FULL=([0,0],[1,1],[.5,.5],[0,0],[0,0])
def label(text,size,color=WHITE,align=1,outline=False): return ("Label",{"Text":text,"FontSize":size,"Color":color,"Alignment":align,"Outline":outline})
def image(color,shape="rounded",radius=40,shadow=False,target=True): return ("Image",{"Color":color,"Shape":shape,"CornerRadius":radius,"Shadow":shadow,"RaycastTarget":target})
def canvas(order): return ("Canvas",{"ReferenceResolution":[1080,1920],"SortOrder":order})

def level(b, goal_hint="0/5"):
    ui=b.obj("UI")
    # Coin counter
    coins=b.obj("CoinsCanvas",comps=[canvas(6)])
    bar=b.obj("CoinBar",coins,rect=([0,1],[0,1],[0,1],[40,-60],[340,120]),comps=[image(SHADE,radius=60,target=False)])
    b.obj("CoinIcon",bar,rect=([0,.5],[0,.5],[0,.5],[14,0],[96,96]),comps=[image(GOLD,"coin",target=False)])
    coinsText=b.obj("CoinsValue",bar,rect=([0,0],[1,1],[.5,.5],[40,0],[-130,0]),comps=[label("0",70,WHITE,2)])
    # Crowd slider
    sl=b.obj("SliderCanvas",comps=[canvas(1)])
    slider=b.obj("CrowdSlider",sl,rect=([.5,1],[.5,1],[.5,1],[0,-100],[600,60]),
                 comps=[("Slider",{"Color":[0.1,0.12,0.2,0.72],"FillColor":ORANGE,"MinValue":0,"MaxValue":1,"Value":0,"RaycastTarget":False})])
    crowd=b.obj("CrowdNumber",sl,rect=([.5,1],[.5,1],[.5,1],[0,-170],[500,100]),comps=[label(goal_hint,76,WHITE,1,True)])
    # Start screen
    start=b.obj("StartCanvas",comps=[canvas(2)])
    tap=b.obj("TapToPlayButton",start,rect=FULL,comps=[image([0,0,0,0],"rect"),("Button",{"Operation":"TapToPlayUI.OnButtonDown"})])
    # The level's name on a band of its own under the coin counter, readable over whatever the
    # level's opening view puts behind it (a building, a crowd, the sky).
    band=b.obj("LevelBand",tap,rect=([.5,1],[.5,1],[.5,1],[0,-200],[760,210]),comps=[image(SHADE,radius=105,target=False)])
    b.obj("LevelTitle",band,rect=([0,0],[.6,1],[.5,.5],[0,0],[0,0]),comps=[label("LEVEL",104,WHITE,2,True)])
    lv=b.obj("LevelValue",band,rect=([.6,0],[1,1],[.5,.5],[30,0],[-30,0]),comps=[label("1",170,GOLD,0,True)])
    pill=b.obj("TapPill",tap,rect=centre([0,-520],[720,180]),comps=[image(WHITE,radius=90,shadow=True,target=False)])
    b.obj("TapText",pill,rect=FULL,comps=[label("TAP TO PLAY",84,DARK)])
    # Result screen
    win=b.obj("WinCanvas",active=False,comps=[canvas(4)])
    b.obj("Dim",win,rect=FULL,comps=[image([0.03,0.04,0.10,0.6],"rect")])
    # High on the screen: the crowd the closing sweep looks at stands in the lower third, below it.
    panel=b.obj("ResultPanel",win,rect=centre([0,240],[880,1040]),comps=[image(WHITE,radius=70,shadow=True)])
    lvl=b.obj("ResultLevel",panel,rect=([.5,1],[.5,1],[.5,1],[0,-70],[800,130]),comps=[label("LEVEL 1",104,DARK)])
    b.obj("ResultBanner",panel,rect=([.5,1],[.5,1],[.5,1],[0,-230],[700,100]),comps=[label("COMPLETED!",72,GREEN)])
    row=b.obj("CoinRow",panel,rect=centre([0,20],[620,200]),comps=[image([1.0,0.95,0.82,1],radius=100,target=False)])
    b.obj("ResultCoinIcon",row,rect=([0,.5],[0,.5],[0,.5],[30,0],[150,150]),comps=[image(GOLD,"coin",target=False)])
    ct=b.obj("ResultCoins",row,rect=([0,0],[1,1],[.5,.5],[70,0],[-200,0]),comps=[label("0",120,DARK,1)])
    nxt=b.obj("NextButton",panel,rect=([.5,0],[.5,0],[.5,0],[0,90],[600,180]),comps=[image(GREEN,radius=90,shadow=True),("Button",{"Operation":"WinPopUpUI.OnPressButton"})])
    b.obj("NextText",nxt,rect=FULL,comps=[label("NEXT",92,WHITE,1,True)])
    # Settings
    st=b.obj("SettingsCanvas",comps=[canvas(5)])
    sbtn=b.obj("SettingsButton",st,rect=([1,1],[1,1],[1,1],[-40,-50],[140,140]),comps=[image(BLUE,"circle",shadow=True),("Button",{"Operation":"SettingsHandler.OpenView"})])
    b.obj("SettingsIcon",sbtn,rect=centre([0,0],[90,90]),comps=[image(WHITE,"gear",target=False)])
    view=b.obj("SettingsPanel",st,rect=([1,1],[1,1],[1,1],[-40,-220],[780,780]),comps=[image(WHITE,radius=60,shadow=True)])
    b.obj("SettingsTitle",view,rect=([.5,1],[.5,1],[.5,1],[0,-40],[700,100]),comps=[label("SETTINGS",80,DARK)])
    on=b.obj("HapticOn",view,rect=centre([0,95],[640,150]),comps=[image(GREEN,radius=75,shadow=True),("Button",{"Operation":"SettingsHandler.OnDisableHaptic"})])
    b.obj("HapticOnText",on,rect=FULL,comps=[label("VIBRATION: ON",64,WHITE,1,True)])
    off=b.obj("HapticOff",view,rect=centre([0,95],[640,150]),comps=[image(GREY,radius=75,shadow=True),("Button",{"Operation":"SettingsHandler.OnEnableHaptic"})])
    b.obj("HapticOffText",off,rect=FULL,comps=[label("VIBRATION: OFF",64,WHITE,1,True)])
    son,soff=sound_switch(b,view)
    pr=b.obj("PrivacyButton",view,rect=([.5,0],[.5,0],[.5,0],[0,50],[640,130]),comps=[image(BLUE,radius=65,shadow=True),("Button",{"Operation":"SettingsHandler.OpenPrivacyPolicy"})])
    b.obj("PrivacyText",pr,rect=FULL,comps=[label("PRIVACY POLICY",58,WHITE,1,True)])
    # Controllers on the always-active UI object, so each one has its first frame whatever the
    # screens do to the canvases.
    ui["components"]+= [
      {"id":b.id(),"type":"TapToPlayUI","fields":{"_levelValue":b.comp(lv,"Label"),"_tapToPlayBtn":b.comp(tap,"Button"),"_coinsCanvas":b.comp(coins,"Canvas"),"_slider":b.comp(sl,"Canvas")}},
      {"id":b.id(),"type":"CoinBarUI","fields":{"_coinsValueText":b.comp(coinsText,"Label")}},
    ] + ([{"id":b.id(),"type":"SliderUIController","fields":{"_slider":b.comp(slider,"Slider"),"_crowdNumber":b.comp(crowd,"Label")}}] if WITH_SLIDER else []) + [
      {"id":b.id(),"type":"UserInterfaceManager","fields":{"_winPopUp":b.comp(win,"Canvas"),"_slider":b.comp(sl,"Canvas")}},
    ]
    win["components"].append({"id":b.id(),"type":"WinPopUpUI","fields":{"_coinsText":b.comp(ct,"Label"),"_level":b.comp(lvl,"Label")}})
    st["components"].append({"id":b.id(),"type":"SettingsHandler","fields":{"_url":"privacy.html","_view":view["id"],"_hapticOn":on["id"],"_hapticOff":off["id"],"_soundOn":son["id"],"_soundOff":soff["id"]}})
    # Button targets
    tapid=next(c for c in ui["components"] if c["type"]=="TapToPlayUI")["id"]
    winid=win["components"][-1]["id"]; setid=st["components"][-1]["id"]
    for o in b.objs:
        for c in o["components"]:
            if c["type"]=="Button":
                op=c["fields"]["Operation"]
                c["fields"]["Target"]= tapid if op.startswith("TapToPlayUI") else winid if op.startswith("WinPopUpUI") else setid
    feedback(b,ui,crowd,win,row,bar)
    return b.objs

# The shop: a SHOP button on the start screen (under the tap button, so it goes with it) and a
# full-screen shop with a card for each look of content/configs/shop.json, leader looks first.
PURPLE=[0.56,0.33,0.96,1]; SHOP_BG=[0.33,0.42,0.93,1]; RED=[0.95,0.3,0.33,1]
def shop(b, objs, content):
    looks=json.load(open(os.path.join(content,"configs","shop.json")))["Looks"]
    ui=next(o for o in objs if o["name"]=="UI")
    tap=next(o for o in objs if o["name"]=="TapToPlayButton")
    sbtn=b.obj("ShopButton",tap,rect=centre([0,-770],[520,160]),comps=[image(PURPLE,radius=80,shadow=True),("Button",{"Operation":"ShopUI.Open"})])
    b.obj("ShopButtonText",sbtn,rect=FULL,comps=[label("SHOP",84,WHITE,1,True)])
    sc=b.obj("ShopCanvas",comps=[canvas(7)])
    # Hidden from the load on, so that no tap of the first frame lands on it.
    view=b.obj("ShopView",sc,active=False,rect=FULL,comps=[image(SHOP_BG,"rect")])
    b.obj("ShopTitle",view,rect=([.5,1],[.5,1],[.5,1],[0,-50],[600,140]),comps=[label("SHOP",120,WHITE,1,True)])
    pill=b.obj("ShopCoins",view,rect=([.5,1],[.5,1],[.5,1],[0,-178],[380,116]),comps=[image([0.1,0.12,0.3,0.5],radius=60,target=False)])
    b.obj("ShopCoinIcon",pill,rect=([0,.5],[0,.5],[0,.5],[14,0],[96,96]),comps=[image(GOLD,"coin",target=False)])
    coins=b.obj("ShopCoinsValue",pill,rect=([0,0],[1,1],[.5,.5],[40,0],[-130,0]),comps=[label("0",70,WHITE,2)])
    close=b.obj("ShopClose",view,rect=([1,1],[1,1],[1,1],[-40,-50],[140,140]),comps=[image(RED,"circle",shadow=True),("Button",{"Operation":"ShopUI.Close"})])
    b.obj("ShopCloseText",close,rect=FULL,comps=[label("X",80,WHITE,1,True)])
    # The rows fill the height under the header on any screen. On the reference screen (and any of
    # its shape: 360 x 640, the 540 x 960 window) they stand as authored; a taller screen's extra
    # height E is shared out: each row of cards grows by CARD_GROWTH of it, and the gaps above the
    # titles, between rows and under the last row take the rest (GAPS), so no band stays empty.
    # An element whose top lies d units under the screen's top on the reference screen, with a
    # share k of E above it, hangs from the anchor 1-k with its pivot on its top edge.
    REF_H=1920; CARD_GROWTH=0.1
    GAPS={"title":0.15,"row":0.05,"bottom":0.2}
    share=[0.0]  # of E above the next element
    def hang(d,h,grow=0.0):
        k=share[0]; r=lambda v: round(v,6)
        return ([.5,r(1-k-grow)],[.5,r(1-k)],[.5,1],r(k*REF_H-d),r(h-grow*REF_H))
    cards=[]
    top=305  # a clear gap under the coins
    for who,title in (("Leader","LEADER"),("Crowd","CROWD")):
        share[0]+=GAPS["title"]
        amin,amax,piv,y,h=hang(top,100)
        b.obj("Shop"+who+"Title",view,rect=(amin,amax,piv,[0,y],[900,h]),comps=[label(title,72,WHITE,1,True)])
        mine=[l for l in looks if l["For"]==who]
        for i,l in enumerate(mine):
            r=i//3
            if i%3==0 and r>0: share[0]+=GAPS["row"]+CARD_GROWTH
            amin,amax,piv,y,h=hang(top+115+r*320,300,CARD_GROWTH)
            card=b.obj("Card"+str(l["Code"]),view,rect=(amin,amax,piv,[(i%3-1)*330,y],[310,h]),comps=[image(WHITE,radius=44,shadow=True),("Button",{"Operation":"ShopCard.OnPress"})])
            # The swatch and its hat keep to the middle of the card's room above the name, however
            # tall the card grows.
            sw=b.obj("Swatch",card,rect=([.5,.5],[.5,.5],[.5,.5],[0,55],[130,130]),comps=[image(l["Color"],"circle",target=False)])
            hat=b.obj("HatMark",card,rect=([.5,.5],[.5,.5],[.5,1],[0,136],[110,50]),comps=[image(l.get("HatColor",WHITE),radius=18,target=False)])
            nm=b.obj("LookName",card,rect=([.5,0],[.5,0],[.5,0],[0,100],[300,64]),comps=[label(l["Name"],46,DARK)])
            badge=b.obj("Badge",card,rect=([.5,0],[.5,0],[.5,0],[0,18],[260,86]),comps=[image(GOLD,radius=43,target=False)])
            coin=b.obj("BadgeCoin",badge,rect=([0,.5],[0,.5],[0,.5],[12,0],[66,66]),comps=[image([1,0.93,0.55,1],"coin",target=False)])
            bt=b.obj("BadgeText",badge,rect=([0,0],[1,1],[.5,.5],[20,0],[-60,0]),comps=[label(str(l["Price"]),54,WHITE,1,True)])
            card["components"].append({"id":b.id(),"type":"ShopCard","fields":{"_code":l["Code"],"_name":b.comp(nm,"Label"),"_card":b.comp(card,"Image"),
                "_swatch":b.comp(sw,"Image"),"_hat":b.comp(hat,"Image"),"_badge":b.comp(badge,"Image"),"_coin":b.comp(coin,"Image"),"_badgeText":b.comp(bt,"Label")}})
            cards.append(card)
        share[0]+=CARD_GROWTH
        top+=125+((len(mine)+2)//3)*320
    assert abs(share[0]+GAPS["bottom"]-1)<1e-9, "the shares of a tall screen's extra height add up to all of it"
    ui["components"]+=[{"id":b.id(),"type":"Wardrobe","fields":{"_catalog":"configs/shop.json"}},
                       {"id":b.id(),"type":"ShopUI","fields":{"_view":view["id"],"_coinsText":b.comp(coins,"Label")}}]
    shopid=ui["components"][-1]["id"]
    for o in [sbtn,close]+cards:
        for c in o["components"]:
            if c["type"]=="Button":
                c["fields"]["Target"]= shopid if c["fields"]["Operation"].startswith("ShopUI") else next(x["id"] for x in o["components"] if x["type"]=="ShopCard")
    return objs

# The daily reward's panel over the start screen (a row of the record's days, the current one
# marked, a COLLECT button) and the offline bonus's banner; the game's save store beside them.
def rewards(b, objs, content):
    days=json.load(open(os.path.join(content,"configs","daily.json")))["Rewards"]
    ui=next(o for o in objs if o["name"]=="UI")
    dc=b.obj("DailyCanvas",comps=[canvas(8)])
    view=b.obj("DailyView",dc,active=False,rect=FULL,comps=[image([0.03,0.04,0.10,0.7],"rect")])
    panel=b.obj("DailyPanel",view,rect=centre([0,40],[960,1180]),comps=[image(WHITE,radius=70,shadow=True)])
    b.obj("DailyRibbon",panel,rect=([.5,1],[.5,1],[.5,.5],[0,0],[760,150]),comps=[image(ORANGE,radius=75,shadow=True,target=False)])
    b.obj("DailyTitle",panel,rect=([.5,1],[.5,1],[.5,.5],[0,0],[760,150]),comps=[label("DAILY REWARD",84,WHITE,1,True)])
    cells=[]; amounts=[]
    for i,d in enumerate(days):  # Day 1 up
        row,col=(0,i) if i<4 else (1,i-4)
        n=4 if row==0 else len(days)-4
        x=(col-(n-1)/2)*215; y=-150-row*250
        cell=b.obj("Day"+str(i+1),panel,rect=([.5,1],[.5,1],[.5,1],[x,y],[200,230]),comps=[image([0.9,0.91,0.95,1],radius=36,target=False)])
        b.obj("DayName",cell,rect=([.5,1],[.5,1],[.5,1],[0,-14],[200,56]),comps=[label("DAY "+str(i+1),42,DARK)])
        b.obj("DayCoin",cell,rect=centre([0,-4],[76,76]),comps=[image(GOLD,"coin",target=False)])
        am=b.obj("DayAmount",cell,rect=([.5,0],[.5,0],[.5,0],[0,12],[200,60]),comps=[label(str(d.get("Gold",0)),46,DARK)])
        cells.append(b.comp(cell,"Image")); amounts.append(b.comp(am,"Label"))
    row=b.obj("DailyAmountRow",panel,rect=([.5,0],[.5,0],[.5,0],[0,280],[560,170]),comps=[image([1.0,0.95,0.82,1],radius=85,target=False)])
    b.obj("DailyCoinIcon",row,rect=([0,.5],[0,.5],[0,.5],[24,0],[130,130]),comps=[image(GOLD,"coin",target=False)])
    amount=b.obj("DailyAmount",row,rect=([0,0],[1,1],[.5,.5],[60,0],[-170,0]),comps=[label("0",110,DARK,1)])
    col=b.obj("CollectButton",panel,rect=([.5,0],[.5,0],[.5,0],[0,70],[600,170]),comps=[image(GREEN,radius=85,shadow=True),("Button",{"Operation":"DailyRewardUI.OnCollect"})])
    b.obj("CollectText",col,rect=FULL,comps=[label("COLLECT",88,WHITE,1,True)])
    oc=b.obj("OfflineCanvas",comps=[canvas(9)])
    banner=b.obj("OfflineBanner",oc,active=False,rect=([.5,1],[.5,1],[.5,1],[0,-215],[940,150]),comps=[image(PURPLE,radius=75,shadow=True,target=False)])
    b.obj("OfflineCoin",banner,rect=([0,.5],[0,.5],[0,.5],[24,0],[100,100]),comps=[image(GOLD,"coin",target=False)])
    text=b.obj("OfflineText",banner,rect=([0,0],[1,1],[.5,.5],[50,0],[-140,0]),comps=[label("While you were away: 0",56,WHITE,1,True)])
    ui["components"]+=[{"id":b.id(),"type":"GameSave"},
                       {"id":b.id(),"type":"DailyRewardUI","fields":{"_daily":"configs/daily.json","_view":view["id"],"_cells":cells,"_cellAmounts":amounts,"_amount":b.comp(amount,"Label")}},
                       {"id":b.id(),"type":"OfflineBonusUI","fields":{"_offline":"configs/offline.json","_banner":banner["id"],"_text":b.comp(text,"Label")}}]
    dailyid=ui["components"][-2]["id"]
    next(c for c in col["components"] if c["type"]=="Button")["fields"]["Target"]=dailyid
    return objs

# The settings panel's backdrop: a dim over the whole level while the panel is open (play stands
# still under it, and the renderer keeps the picture under a full-screen dim). It takes the taps
# meant for what lies under it, and one on it closes the panel; the settings button stays over it.
# Its ids come after every other screen's, so that adding it moved none of theirs.
def settings_backdrop(b, objs):
    st=next(o for o in objs if o["name"]=="SettingsCanvas")
    dim=b.obj("SettingsBackdrop",st,rect=FULL,comps=[image([0.03,0.04,0.10,0.55],"rect")])
    objs.remove(dim)
    objs.insert(objs.index(next(o for o in objs if o["name"]=="SettingsButton")),dim)
    next(c for c in st["components"] if c["type"]=="SettingsHandler")["fields"]["_backdrop"]=dim["id"]
    return objs

# The sound switch, under the vibration switch and built the same way: "SOUND: ON" on green mutes,
# "SOUND: OFF" on grey unmutes (the preferences' "Sound", on at first).
def sound_switch(b, view):
    on=b.obj("SoundOn",view,rect=centre([0,-95],[640,150]),comps=[image(GREEN,radius=75,shadow=True),("Button",{"Operation":"SettingsHandler.OnDisableSound"})])
    b.obj("SoundOnText",on,rect=FULL,comps=[label("SOUND: ON",64,WHITE,1,True)])
    off=b.obj("SoundOff",view,rect=centre([0,-95],[640,150]),comps=[image(GREY,radius=75,shadow=True),("Button",{"Operation":"SettingsHandler.OnEnableSound"})])
    b.obj("SoundOffText",off,rect=FULL,comps=[label("SOUND: OFF",64,WHITE,1,True)])
    return on,off

def feedback(b,ui,crowd,win,coin_row,coin_bar):
    """What a join, a loss, a short crossing and a win show: the "+1"/"-1" labels over the street, the
    panel over the finish line, the coins that fly from the result panel into the counter."""
    named=lambda parent,name: next(o for o in b.objs if o.get("parent")==parent["id"] and o["name"]==name)
    # The crowd's labels, under every screen.
    fx=b.obj("FeedbackCanvas",comps=[canvas(0)])
    pops=[b.obj("CrowdPopup",fx,active=False,rect=([0,0],[0,0],[.5,.5],[0,0],[320,150]),comps=[label("+1",104,GOLD,1,True)]) for _ in range(8)]
    fx["components"].append({"id":b.id(),"type":"CrowdPopups","fields":{"_popups":[p["id"] for p in pops],"_counter":b.comp(crowd,"Label")}})
    # A crossing short of the goal.
    fin=b.obj("FinishCanvas",comps=[canvas(1)])
    panel=b.obj("ShortfallPanel",fin,active=False,rect=([0,0],[0,0],[.5,.5],[540,1200],[860,210]),comps=[image(WHITE,radius=105,shadow=True,target=False)])
    text=b.obj("ShortfallText",panel,rect=FULL,comps=[label("5 MORE NEEDED",96,[0.9,0.27,0.2,1],1)])
    fin["components"].append({"id":b.id(),"type":"FinishShortfallUI","fields":{"_panel":panel["id"],"_label":b.comp(text,"Label")}})
    # The award's coins, over the result screen's dim; the counter they fly to is drawn over it too.
    coins=[b.obj("FlyingCoin",win,active=False,rect=([0,0],[0,0],[.5,.5],[0,0],[120,120]),comps=[image(GOLD,"coin",shadow=True,target=False)]) for _ in range(10)]
    bar_ui=next(c["id"] for c in ui["components"] if c["type"]=="CoinBarUI")
    win["components"].append({"id":b.id(),"type":"CoinFlight","fields":{"_coins":[c["id"] for c in coins],"_from":named(coin_row,"ResultCoinIcon")["id"],
        "_to":named(coin_bar,"CoinIcon")["id"],"_coinBar":bar_ui,"_award":500}})

def dump(objs):
    return ",\n".join("    "+json.dumps(o,separators=(", ",": ")) for o in objs)

def write_screens(path, with_slider):
    scene=json.load(open(path))
    with_slider = with_slider or any(c.get("type")=="ConfigsHandler" for o in scene["objects"] for c in o.get("components",[]))
    scene["objects"]=[o for o in scene["objects"] if o["id"]<1000 and not any(c.get("type")=="TapToContinue" for c in o.get("components",[]))]
    global WITH_SLIDER
    WITH_SLIDER=with_slider
    content=os.path.dirname(os.path.abspath(path))
    b=B(); objs=settings_backdrop(b, rewards(b, shop(b, level(b), content), content))
    head=",\n".join("    "+json.dumps(o,separators=(", ",": ")) for o in scene["objects"])
    open(path,"w").write('{\n  "objects": [\n'+head+",\n"+dump(objs)+"\n  ]\n}\n")

if __name__=="__main__":
    content=os.path.join(os.path.dirname(os.path.abspath(__file__)),"..","..","content")
    levels=sorted(glob.glob(os.path.join(content,"level[0-9]*.json")),key=lambda p:int(os.path.basename(p)[5:-5]))
    for path in sys.argv[1:] or levels:
        write_screens(path, os.environ.get("WITH_SLIDER")=="1")
