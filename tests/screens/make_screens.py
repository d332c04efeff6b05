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
    view=b.obj("SettingsPanel",st,rect=([1,1],[1,1],[1,1],[-40,-220],[780,640]),comps=[image(WHITE,radius=60,shadow=True)])
    b.obj("SettingsTitle",view,rect=([.5,1],[.5,1],[.5,1],[0,-40],[700,100]),comps=[label("SETTINGS",80,DARK)])
    on=b.obj("HapticOn",view,rect=centre([0,10],[640,150]),comps=[image(GREEN,radius=75,shadow=True),("Button",{"Operation":"SettingsHandler.OnDisableHaptic"})])
    b.obj("HapticOnText",on,rect=FULL,comps=[label("VIBRATION: ON",64,WHITE,1,True)])
    off=b.obj("HapticOff",view,rect=centre([0,10],[640,150]),comps=[image(GREY,radius=75,shadow=True),("Button",{"Operation":"SettingsHandler.OnEnableHaptic"})])
    b.obj("HapticOffText",off,rect=FULL,comps=[label("VIBRATION: OFF",64,WHITE,1,True)])
    pr=b.obj("PrivacyButton",view,rect=([.5,0],[.5,0],[.5,0],[0,50],[640,130]),comps=[image(BLUE,radius=65,shadow=True),("Button",{"Operation":"SettingsHandler.OpenPrivacyPolicy"})])
    b.obj("PrivacyText",pr,rect=FULL,comps=[label("PRIVACY POLICY",58,WHITE,1,True)])
    # Controllers on the always-active UI object, so each one has its first frame whatever the
    # screens do to the canvases.
    ui["components"]+= [
      {"id":b.id(),"type":"TapToPlayUI","fields":{"_levelValue":b.comp(lv,"Label"),"_tapToPlayBtn":b.comp(tap,"Button"),"_coinsCanvas":b.comp(coins,"Canvas"),"_slider":b.comp(sl,"Canvas")}},
      {"id":b.id(),"type":"CoinBarUI","fields":{"_coinsValueText":b.comp(coinsText,"Label")}},
    ] + ([{"id":b.id(),"type":"SliderUIController","fields":{"_slider":b.comp(slider,"Slider"),"_crowdNumber":b.comp(crowd,"Label")}}] if WITH_SLIDER else []) + [
      {"id":b.id(),"type":"UserInterfaceManager","fields":{"_winPopUp":b.comp(win,"Canvas")}},
    ]
    win["components"].append({"id":b.id(),"type":"WinPopUpUI","fields":{"_coinsText":b.comp(ct,"Label"),"_level":b.comp(lvl,"Label")}})
    st["components"].append({"id":b.id(),"type":"SettingsHandler","fields":{"_url":"privacy.html","_view":view["id"],"_hapticOn":on["id"],"_hapticOff":off["id"]}})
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
    b=B(); objs=level(b)
    head=",\n".join("    "+json.dumps(o,separators=(", ",": ")) for o in scene["objects"])
    open(path,"w").write('{\n  "objects": [\n'+head+",\n"+dump(objs)+"\n  ]\n}\n")

if __name__=="__main__":
    content=os.path.join(os.path.dirname(os.path.abspath(__file__)),"..","..","content")
    levels=sorted(glob.glob(os.path.join(content,"level[0-9]*.json")),key=lambda p:int(os.path.basename(p)[5:-5]))
    for path in sys.argv[1:] or levels:
        write_screens(path, os.environ.get("WITH_SLIDER")=="1")
