#pragma once
// The engine, one module a line: what it holds, its main types, and where to read on. Read top to
// bottom, it is also the order a game meets the engine in: make a Runtime, install the modules'
// frame steps and component classes, give it the build list, load the boot scene, run frames.
//
//   engine::Runtime runtime;                                 // the one EngineContext (clock, random, screen)
//   engine::InstallPhysics(runtime.Phases(), runtime.Registry());     // and Navigation, Animation,
//   engine::InstallUi(runtime.Phases(), runtime.Registry());          // Render: see apps/common/GameSetup.cpp
//   runtime.SetBuildList(engine::ReadBuildList("content/build.json"));
//   runtime.LoadSceneNow(0);                                 // the boot scene
//   for (;;) runtime.RunFrame(1.0f / 60);                    // one frame, in the order of Runtime.h
//
// Index (bottom up, as engine/CMakeLists.txt layers the modules):
//   core      objects, components and their lifecycle, scenes, routines, time, math, logs, call-backs
//   scene_io  scene and prefab files, field codecs, copying objects
//   input     pointer and keys per frame
//   platform  preferences, files, clock, vibration, system browser, analytics
//   physics   colliders, trigger entry and exit, ray casts
//   anim      animation controllers and the poses they ask for
//   nav       navigation geometry, the path planner, the navigation agent
//   render    the render data: renderers, materials, textures, cameras, particle effects
//   ui        canvases, rectangles, labels, images, sliders, buttons, the pointer over them
//   audio     sounds made from their records, voices, music, volume and mute
//   runtime   the runtime: build list, scene loads, the frame
// The backends (engine/render/backends/gl, engine/input/backends/glfw and web) are not here: an
// app picks them. The engine's own internals (engine/core/SceneInternals.h) are not here either.

// ---- core: the object model -------------------------------------------------------------------
#include "engine/core/Scene.h"              // Scene: objects, look-ups (Find<T>, FindAll<T>), Destroy
#include "engine/core/SceneObject.h"        // SceneObject: transform, tag, layer, active, children, components
#include "engine/core/Component.h"          // Component: the lifecycle moments, StartRoutine
#include "engine/core/Transform.h"          // Transform: position, rotation, scale, local and world
#include "engine/core/Ref.h"                // Ref<T>: a weak handle that reads empty once its target is gone
#include "engine/core/AssetRef.h"           // AssetRef<T>: a configuration record named by path
#include "engine/core/ClassDesc.h"          // ClassDesc: a class's authored fields and dependency slots
#include "engine/core/ComponentRegistry.h"  // ComponentRegistry: class names of scene files -> descriptions
#include "engine/core/SceneService.h"       // SceneService: a module's per-scene state, ends with its scene
#include "engine/core/SceneSource.h"        // SceneSource: one entry of the build list

// ---- core: time, routines, frames ---------------------------------------------------------------
#include "engine/core/Routine.h"            // Routine, WaitFrame, WaitSeconds: timed routines
#include "engine/core/Time.h"               // Time: scaled and unscaled frame time, time scale
#include "engine/core/Screen.h"             // Screen: width, height, aspect
#include "engine/core/Random.h"             // Random: seeded ranges, the same in every build
#include "engine/core/FramePhases.h"        // FramePhase, FramePhases: the named phases modules join
#include "engine/core/EngineContext.h"      // EngineContext: the one context the facades read

// ---- core: call-backs, logs, math -----------------------------------------------------------------
#include "engine/core/ListenerList.h"       // ListenerList: every "tell me when" list of the engine
#include "engine/core/Connection.h"         // Connection: a listener's handle, disconnects when it goes
#include "engine/core/Log.h"                // Log: Info / Warning / Error, sinks, LogCapture for tests
#include "engine/core/Trace.h"              // Trace: the run's JSON lines (signals, logs, scene loads)
#include "engine/core/Math.h"               // Vec2, Vec3, Quat, Color
#include "engine/core/Geometry.h"           // Ray, Bounds
#include "engine/core/Mat4.h"               // Mat4: the cameras' and renderers' matrices

// ---- scene_io -------------------------------------------------------------------------------------
#include "engine/scene_io/SceneLoader.h"    // SceneLoader, ReadBuildList: scene files into scenes
#include "engine/scene_io/Instantiate.h"    // Instantiate: copy an object and its children
#include "engine/scene_io/AssetLibrary.h"   // AssetLibrary: configuration records and prefabs by path
#include "engine/scene_io/FieldCodec.h"     // ReadField / WriteFields: described fields from and to JSON

// ---- input and platform -----------------------------------------------------------------------------
#include "engine/input/Input.h"             // Input: pointer and keys pressed, held, released this frame
#include "engine/platform/Prefs.h"          // Prefs, PreferencesStore: named integers and floats that persist
#include "engine/platform/Files.h"          // ReadWholeFile, ReplaceFileAtomically, FileError
#include "engine/platform/Clock.h"          // Clock, SystemClock: the local wall-clock date and time
#include "engine/platform/Vibration.h"      // Vibration: one short pulse
#include "engine/platform/SystemBrowser.h"  // SystemBrowser: open a web address
#include "engine/platform/AnalyticsSdk.h"   // AnalyticsSdk, PublishingSdk: the analytics stand-in

// ---- physics, animation, navigation -----------------------------------------------------------------
#include "engine/physics/Physics.h"         // BoxCollider, SphereCollider, CapsuleCollider, Raycast; InstallPhysics
#include "engine/anim/Animation.h"          // AnimationController: named booleans and states; InstallAnimation
#include "engine/nav/Navigation.h"          // PathPlanner, NavigationAgent, NavigationSurface; InstallNavigation

// ---- render and ui ------------------------------------------------------------------------------
#include "engine/render/RenderData.h"       // Renderer, Material, Texture, Camera, ParticleEffect; InstallRender
#include "engine/ui/InstallUi.h"            // InstallUi: the UI components and the pointer's Input step
#include "engine/ui/Canvas.h"               // Canvas: a screen's reference size and scaling
#include "engine/ui/UiRect.h"               // UiRect: a rectangle with a size, anchored in its parent
#include "engine/ui/Label.h"                // Label: a text label
#include "engine/ui/Image.h"                // Image: a picture or a flat colour
#include "engine/ui/Slider.h"               // Slider: a value between two bounds, drawn as a bar
#include "engine/ui/Button.h"               // Button: a tap calls a component's named operation
#include "engine/ui/UiOperations.h"         // UiOperations: the operations buttons may call by name
#include "engine/ui/UiRaycast.h"            // RaycastUi, ButtonUnder: the UI elements under the pointer

// ---- audio --------------------------------------------------------------------------------------
#include "engine/audio/Audio.h"             // Audio: Play, PlayAt, PlayMusic, SetMuted (Runtime::GetAudio); Sound facade

// ---- runtime ----------------------------------------------------------------------------------------
#include "engine/runtime/Runtime.h"         // Runtime: build list, scene loads, RunFrame, frame tasks; Scenes
#include "engine/runtime/EngineComponents.h"  // RegisterEngineComponents: every built-in class at once
